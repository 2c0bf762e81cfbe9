/*
 * A fixed-size frame, hidden when built, that a long job shows with Start, advances with SetStep
 * and retitles with SetText; Start with an empty text hides it again. The "Прервать" button only
 * sets Break, which the job reads from SetStep's result or from BreakRequested, and which only
 * that hiding Start clears.
 */
#include "ui/shell/progress_panel.h"

#include "ui/common/pictures.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velt {

TProgressPanel::TProgressPanel(QWidget* window) : QFrame(window) {
    setObjectName("PanelProgress");
    setFixedSize(697, 157);
    hide();

    LabelMsg = new QLabel(this);
    LabelMsg->setObjectName("LabelMsg");
    LabelMsg->setFixedHeight(61);
    LabelMsg->setAlignment(Qt::AlignCenter);
    LabelMsg->setFont(TahomaFont(16));
    LabelMsg->setWordWrap(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");

    auto* buttonBreak = new QPushButton(QStringLiteral("Прервать"), this);
    buttonBreak->setObjectName("ButtonBreak");
    connect(buttonBreak, &QPushButton::clicked, this, [this] { Break = true; });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelMsg);
    layout->addWidget(ProgressBar1);
    layout->addWidget(buttonBreak, 0, Qt::AlignCenter);
}

void TProgressPanel::Start(const QString& text, int maximum) {
    if (text.isEmpty()) {
        hide();
        Break = false;
        return;
    }
    LabelMsg->setText(text);
    // Centred on the parent's frame size: in a 1024 by 768 window the panel goes to (1024/2 -
    // 697/2, 768/2 - 157/2) = (164, 306) with integer halves.
    const QSize outer = parentWidget()->frameGeometry().size();
    move(outer.width() / 2 - width() / 2, outer.height() / 2 - height() / 2);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(maximum);
    show();
    raise();
}

void TProgressPanel::SetText(const QString& text) {
    LabelMsg->setText(text);
}

bool TProgressPanel::SetStep(int position) {
    ProgressBar1->setValue(position);
    return Break;
}

} // namespace velt
