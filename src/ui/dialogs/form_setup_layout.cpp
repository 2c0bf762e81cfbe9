// The settings dialog's pages and the skin page's list.
#include "ui/dialogs/form_setup.h"

#include "ui/dialogs/skin_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velt {

namespace {

// Applied to EditPassword and EditServerPassword; lineedit-password-character sets the echo
// character by its Unicode code.
const QString MaskedWithStars = QStringLiteral("lineedit-password-character: 42;");

// Returns the same pointer with its own type, so a widget can be created, named and assigned to a
// typed member in one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The page is created without a parent; addTab makes the tab widget its parent. Tabs take their
// indexes in the order of these calls.
QWidget* Page(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = Named(new QWidget, name);
    pages->addTab(page, caption);
    return page;
}

} // namespace

// The pages must exist before the Build*Page calls, which put layouts on the TabSheet members. The
// constructor relies on the layout that this method sets on TabSheetLabel.
void TFormSetup::BuildLayout() {
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // Five captions share 465 pixels: narrow tabs.
    PageControl1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding-left: 2px; padding-right: 2px; margin-right: 1px; }"));
    TabSheetPascal = Page(PageControl1, "TabSheetPascal", QStringLiteral(" Подключение "));
    TabSheetSafety = Page(PageControl1, "TabSheetSafety", QStringLiteral(" Основные  "));
    TabSheetLabel = Page(PageControl1, "TabSheetLabel", QStringLiteral(" Этикетка "));
    TabSheetSkin = Page(PageControl1, "TabSheetSkin", QStringLiteral(" Оформление "));
    TabSheetSerNum = Page(PageControl1, "TabSheetSerNum", QStringLiteral("Серийные номера"));
    BuildConnectionPage();
    BuildSafetyPage();
    // The label templates fill this page; the hidden check box is all it holds here.
    new QVBoxLayout(TabSheetLabel);
    // The check box has TabSheetLabel as its parent but is not placed in the layout; FormClose
    // still writes its state to "AutoPrint".
    CheckBoxAutoPrint =
        Named(new QCheckBox(QStringLiteral("Печать этикеток после успешного тестирования"),
                            TabSheetLabel),
              "CheckBoxAutoPrint");
    CheckBoxAutoPrint->hide();
    BuildSkinPage();
    BuildSerNumPage();

    auto* panel = Named(new QWidget(this), "PanelBottom");
    ButtonClose = Named(new QPushButton(QStringLiteral("Закрыть"), panel), "ButtonClose");
    // As the default button, Close is pressed by Enter. ButtonCloseClick goes through done(1),
    // which stores the settings before the dialog closes.
    ButtonClose->setDefault(true);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormSetup::ButtonCloseClick);
    auto* bottom = new QHBoxLayout(panel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    bottom->addWidget(ButtonClose);

    // Only the pages get stretch factor 1, so extra height goes to them and the bottom panel keeps
    // its natural height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 8);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(panel);
}

void TFormSetup::BuildConnectionPage() {
    // The current page of PageControl2 is the serial/TCP choice: IsTcpSelected compares it with
    // TabSheet2Tcp, and the result is stored as "UseTcp".
    PageControl2 = Named(new QTabWidget, "PageControl2");
    TabSheet2Com = Page(PageControl2, "TabSheet2Com", QStringLiteral(" Последовательный порт "));
    TabSheet2Tcp = Page(PageControl2, "TabSheet2Tcp", QStringLiteral(" TCP сервер "));

    ListBoxCom = Named(new QListWidget, "ListBoxCom");
    EditComDevice = Named(new QLineEdit, "EditComDevice");
    EditComDevice->setPlaceholderText(QStringLiteral("/dev/pts/N"));
    EditComDevice->setToolTip(
        QStringLiteral("Путь к устройству, если его нет в списке (например, /dev/pts/3)"));
    // The port list takes the spare height; the typed device path sits below it.
    auto* com = new QVBoxLayout(TabSheet2Com);
    com->addWidget(ListBoxCom, 1);
    auto* device = new QFormLayout;
    device->addRow(QStringLiteral("Устройство:"), EditComDevice);
    com->addLayout(device);

    EditTcpAdr = Named(new QLineEdit, "EditTcpAdr");
    EditTcpPort = Named(new QLineEdit, "EditTcpPort");
    auto* tcp = new QFormLayout(TabSheet2Tcp);
    tcp->addRow(QStringLiteral("Адрес:"), EditTcpAdr);
    tcp->addRow(QStringLiteral("Порт:"), EditTcpPort);

    UpDownTimeOut = Named(new QSpinBox, "UpDownTimeOut");
    // A stored TimeOut outside 50–5000 is clamped when FormCreate sets it; for example, a stored
    // 20 shows as 50. Because the value then differs, ApplyConnectionSettings writes 50 when the
    // dialog closes.
    UpDownTimeOut->setRange(50, 5000);
    UpDownTimeOut->setSingleStep(10);
    // Typed digits count once the field is left, not at every keystroke.
    UpDownTimeOut->setKeyboardTracking(false);
    // The inner line edit of the spin box gets its own object name.
    UpDownTimeOut->findChild<QLineEdit*>()->setObjectName("EditTimeOut");
    CheckBoxDebug =
        Named(new QCheckBox(QStringLiteral(" Отладочная информация (velt.log)")), "CheckBoxDebug");

    auto* link = Named(new QGroupBox(QStringLiteral("Подключение")), "GroupBoxLink");
    auto* linkLayout = new QVBoxLayout(link);
    linkLayout->addWidget(PageControl2, 1);
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(new QLabel(QStringLiteral("Таймаут, мс")));
    timeout->addWidget(UpDownTimeOut);
    timeout->addStretch(1);
    linkLayout->addLayout(timeout);
    linkLayout->addWidget(CheckBoxDebug);
    // The link is opened once, at the start of the program.
    auto* restart =
        Named(new QLabel(QStringLiteral("Подключение изменится при следующем запуске программы")),
              "LabelLinkHint");
    // The disabled label is drawn greyed out and serves only as a note.
    restart->setEnabled(false);
    linkLayout->addWidget(restart);

    LocalNetInterfaceCB = Named(new QComboBox, "LocalNetInterfaceCB");
    auto* net = Named(new QGroupBox(QStringLiteral("Сетевой интерфейс (только для TCP сервера)")),
                      "GroupBoxNet");
    (new QVBoxLayout(net))->addWidget(LocalNetInterfaceCB);

    ButtonOpenDir =
        Named(new QPushButton(QStringLiteral("Открыть папку программы")), "ButtonOpenDir");

    auto* page = new QVBoxLayout(TabSheetPascal);
    page->addWidget(link, 1);
    page->addWidget(net);
    page->addWidget(ButtonOpenDir, 0, Qt::AlignLeft);

    // Every one of these handlers ends in ApplyConnectionSettings. FillPorts, FillInterfaces and
    // EditComDeviceExit block the list and combo signals while they change the selection, so
    // refilling the controls does not store anything by itself.
    connect(PageControl2, &QTabWidget::currentChanged, this, &TFormSetup::PageControl2Change);
    connect(ListBoxCom, &QListWidget::currentItemChanged, this, &TFormSetup::ListBoxComClick);
    connect(EditComDevice, &QLineEdit::editingFinished, this, &TFormSetup::EditComDeviceExit);
    connect(EditTcpAdr, &QLineEdit::editingFinished, this, &TFormSetup::EditTcpAdrExit);
    connect(EditTcpPort, &QLineEdit::editingFinished, this, &TFormSetup::EditTcpPortExit);
    // toggled fires as soon as the box is clicked, not when the box loses focus, so "Debug" and
    // DebugFlag change at once.
    connect(CheckBoxDebug, &QCheckBox::toggled, this, &TFormSetup::CheckBoxDebugExit);
    // With keyboard tracking off, valueChanged fires on the arrows or when typing is finished, not
    // on each typed digit.
    connect(UpDownTimeOut, &QSpinBox::valueChanged, this, &TFormSetup::UpDownTimeOutExit);
    connect(LocalNetInterfaceCB, &QComboBox::currentIndexChanged, this,
            &TFormSetup::LocalNetInterfaceCBExit);
    connect(ButtonOpenDir, &QPushButton::clicked, this, &TFormSetup::ButtonOpenDirClick);
}

void TFormSetup::BuildSafetyPage() {
    EditPassword = Named(new QLineEdit, "EditPassword");
    // CheckBoxPasswordClick switches the edit to normal echo only when "Показать" is checked and
    // the edit does not hold the stored hash.
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setStyleSheet(MaskedWithStars);
    CheckBoxPassword = Named(new QCheckBox(QStringLiteral("Показать")), "CheckBoxPassword");
    CheckBoxAutoDisconnect =
        Named(new QCheckBox(QStringLiteral("Отключаться после успешной записи в БД")),
              "CheckBoxAutoDisconnect");
    CheckBoxSelfCheckAtStart =
        Named(new QCheckBox(QStringLiteral("Проверять стенд при запуске программы")),
              "CheckBoxSelfCheckAtStart");
    CheckBoxRunAuto =
        Named(new QCheckBox(QStringLiteral("Проверять плату сразу после её подключения")),
              "CheckBoxRunAuto");
    auto* hint = Named(new QLabel(QStringLiteral("Оставьте поле ввода пустым для отмены пароля")),
                       "LabelPasswordHint");
    // The greyed hint tells the operator that an empty field removes the password;
    // ApplyConnectionSettings stores an empty text as an empty hash.
    hint->setEnabled(false);

    auto* page = new QVBoxLayout(TabSheetSafety);
    page->addWidget(new QLabel(QStringLiteral("Пароль доступа к настройкам программы")));
    page->addWidget(new QLabel(QStringLiteral("и функциям записи")));
    auto* password = new QHBoxLayout;
    password->addWidget(EditPassword, 1);
    password->addWidget(CheckBoxPassword);
    page->addLayout(password);
    page->addWidget(hint);
    page->addSpacing(16);
    page->addWidget(CheckBoxAutoDisconnect);
    page->addWidget(CheckBoxSelfCheckAtStart);
    page->addWidget(CheckBoxRunAuto);
    page->addStretch(1);

    // The password's exit handler is the TCP address's.
    connect(EditPassword, &QLineEdit::editingFinished, this, &TFormSetup::EditTcpAdrExit);
    connect(CheckBoxPassword, &QCheckBox::toggled, this, &TFormSetup::CheckBoxPasswordClick);
    // textEdited is not emitted by setText, so FormCreate's fill and EditPasswordEdited's own
    // setText never come back here; only the operator's keys do.
    connect(EditPassword, &QLineEdit::textEdited, this, &TFormSetup::EditPasswordEdited);
    // Cursor and selection moves record where an edit of the shown hash would start. For example,
    // select characters 3 to 10 of the hash and type "a": the start is 3 and the cursor ends at 4,
    // so the edit keeps text.mid(3, 1), which is "a".
    connect(EditPassword, &QLineEdit::cursorPositionChanged, this, &TFormSetup::EditPasswordMoved);
    connect(EditPassword, &QLineEdit::selectionChanged, this, &TFormSetup::EditPasswordMoved);
}

void TFormSetup::BuildSkinPage() {
    // A new current item applies its skin at once through SkinSelected. FillSkins blocks this
    // signal while it fills the list, so opening the dialog does not apply a skin again.
    sSkinSelector1 = Named(new QListWidget, "sSkinSelector1");
    auto* page = new QVBoxLayout(TabSheetSkin);
    page->addWidget(sSkinSelector1);
    connect(sSkinSelector1, &QListWidget::currentItemChanged, this, &TFormSetup::SkinSelected);
}

// No signals are connected on this page; FormClose reads these edits, so they are stored only when
// the dialog closes.
void TFormSetup::BuildSerNumPage() {
    EditFIO = Named(new QLineEdit, "EditFIO");
    EditStendNum = Named(new QLineEdit, "EditStendNum");
    EditServerUrl = Named(new QLineEdit, "EditServerUrl");
    EditServerUser = Named(new QLineEdit, "EditServerUser");
    EditServerPassword = Named(new QLineEdit, "EditServerPassword");
    EditServerPassword->setEchoMode(QLineEdit::Password);
    EditServerPassword->setStyleSheet(MaskedWithStars);
    EditServerCaFile = Named(new QLineEdit, "EditServerCaFile");
    EditServerCaFile->setPlaceholderText(QStringLiteral("системное хранилище"));

    auto* heading = new QLabel(QStringLiteral("Доступ к серверу серийных номеров и базе данных"));
    heading->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Адрес сервера:"), EditServerUrl);
    form->addRow(QStringLiteral("Пользователь:"), EditServerUser);
    form->addRow(QStringLiteral("Пароль:"), EditServerPassword);
    form->addRow(QStringLiteral("Сертификаты (PEM):"), EditServerCaFile);
    auto* bench = new QFormLayout;
    bench->addRow(QStringLiteral("ФИО наладчика"), EditFIO);
    bench->addRow(QStringLiteral("Номер стенда"), EditStendNum);

    auto* page = new QVBoxLayout(TabSheetSerNum);
    page->addWidget(heading);
    page->addLayout(form);
    page->addSpacing(12);
    page->addLayout(bench);
    page->addStretch(1);
}

// Lists the manager's skin names and selects the one in force by exact match; if that name is not
// among them, nothing is selected.
void TFormSetup::FillSkins() {
    const QSignalBlocker blocker(sSkinSelector1);
    sSkinSelector1->clear();
    sSkinSelector1->addItems(Skins.SkinNames());
    const QList<QListWidgetItem*> current =
        sSkinSelector1->findItems(Skins.SkinName(), Qt::MatchExactly);
    if (!current.isEmpty()) {
        sSkinSelector1->setCurrentItem(current.first());
    }
}

// With no current item, for example after the list is cleared, nothing is applied.
void TFormSetup::SkinSelected() {
    if (const QListWidgetItem* item = sSkinSelector1->currentItem()) {
        Skins.ApplySkin(item->text());
    }
}

} // namespace velt
