#pragma once

#include "ui/common/server_request.h"

#include <QFrame>

namespace velt {

// "Запрос к серверу ..." with "Прервать", shown by the panel that started a request while
// it runs.
class TServerRequestStrip : public QFrame {
    Q_OBJECT
public:
    TServerRequestStrip(const char* name, const char* breakName, ServerRequestRunner* runner,
                        QWidget* parent);

    // Starts the request on the runner and shows the strip until `done` has run; false
    // when another request runs.
    bool Start(ServerConfig config, ServerRequestRunner::Request request,
               ServerRequestRunner::Done done, std::function<void()> onAbort = {});

private:
    ServerRequestRunner* Runner;
};

} // namespace velt
