/*
 * Ties a hidden strip, a label and an abort button, to a ServerRequestRunner. The button aborts
 * the runner's current request. Start shows the strip when the runner accepts a request and wraps
 * Done so that the strip hides after it.
 */
#include "ui/common/server_request_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velt {

TServerRequestStrip::TServerRequestStrip(const char* name, const char* breakName,
                                         ServerRequestRunner* runner, QWidget* parent)
    : QFrame(parent), Runner(runner) {
    setObjectName(name);
    auto* text = new QLabel(QStringLiteral("Запрос к серверу ..."), this);
    auto* breakButton = new QPushButton(QStringLiteral("Прервать"), this);
    breakButton->setObjectName(breakName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(text);
    row->addWidget(breakButton);
    // Abort rather than Stop, so Done still runs and the strip still hides.
    connect(breakButton, &QPushButton::clicked, Runner, &ServerRequestRunner::Abort);
    hide();
}

bool TServerRequestStrip::Start(ServerConfig config, ServerRequestRunner::Request request,
                                ServerRequestRunner::Done done, std::function<void()> onAbort) {
    const bool started = Runner->Start(
        std::move(config), std::move(request),
        [this, done = std::move(done)](const ProductionServer& server, bool aborted) {
            // Hidden only after `done`: its messages belong to the request.
            done(server, aborted);
            hide();
        },
        std::move(onAbort));
    // When the runner refuses, the strip is left as it is, since another request may be showing
    // it.
    if (started) {
        show();
    }
    return started;
}

} // namespace velt
