/*
 * Reads the production server's connection settings and runs a server request under a busy cursor,
 * then shows the client's error text if it has any. The BusyCursor guard restores the cursor when
 * its scope ends, before the message box appears.
 */
#include "ui/server_request.h"

#include "ui/form_message.h"
#include "ui/settings_access.h"

#include <QApplication>
#include <QCursor>

namespace velt {

namespace {

// Settings are QStrings while the server config holds std::string, converted through UTF-8.
std::string SetupString(const char* key, const char* def) {
    return SetupText(key, QString::fromUtf8(def)).toStdString();
}

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

ServerConfig ReadServerConfig() {
    ServerConfig config;
    config.Url = SetupString(KeyServerUrl, DefaultServerUrl);
    config.User = SetupString(KeyServerUser, DefaultServerUser);
    config.Password = SetupString(KeyServerPassword, DefaultServerPassword);
    config.CaFile = SetupString(KeyServerCaFile, "");
    // Zero would mean no time-out at all, and the window waits for the request.
    const int timeOut = SetupInt(KeyServerTimeOut, static_cast<int>(config.TotalTimeoutMs));
    // A negative setting also keeps the client's default time-out.
    if (timeOut > 0)
        config.TotalTimeoutMs = timeOut;
    return config;
}

bool RunServerRequest(QWidget* owner, const ProductionServer& server,
                      const std::function<bool()>& request) {
    bool ok = false;
    {
        BusyCursor busy;
        ok = request();
    }
    // Whether to show the box depends on the client's error text, not on `ok`, so a false result
    // with no text shows nothing.
    if (!server.ErrorBox().empty()) {
        ShowMessageBox(owner, QString::fromStdString(server.ErrorBox()),
                       QApplication::applicationName(), NoAutoClose, true);
    }
    return ok;
}

} // namespace velt
