/*
 * Reads and writes the settings store through SettingsIni, converting between QString and the
 * store's std::string, and builds the board-link settings from section SETUP.
 */
#include "ui/common/settings_access.h"

#include "storage/app_folders.h"

namespace velt {

QString ReadIniText(const char* section, const char* key, const QString& def) {
    const TFastIniFile* ini = SettingsIni();
    if (!ini) {
        return def;
    }
    return QString::fromStdString(ini->ReadString(section, key, def.toStdString()));
}

int ReadIniInt(const char* section, const char* key, int def) {
    const TFastIniFile* ini = SettingsIni();
    return ini ? ini->ReadInteger(section, key, def) : def;
}

bool ReadIniBool(const char* section, const char* key, bool def) {
    const TFastIniFile* ini = SettingsIni();
    return ini ? ini->ReadBool(section, key, def) : def;
}

void WriteIniText(const char* section, const char* key, const QString& value) {
    if (TFastIniFile* ini = SettingsIni()) {
        ini->WriteString(section, key, value.toStdString());
    }
}

void WriteIniInt(const char* section, const char* key, int value) {
    if (TFastIniFile* ini = SettingsIni()) {
        ini->WriteInteger(section, key, value);
    }
}

void WriteIniBool(const char* section, const char* key, bool value) {
    if (TFastIniFile* ini = SettingsIni()) {
        ini->WriteBool(section, key, value);
    }
}

LinkSettings ReadLinkSettings() {
    LinkSettings link;
    const std::string host = SetupText("TcpAdr", DefaultTcpAddress).toStdString();
    const int port = SetupInt("TcpPort", DefaultTcpPort);
    // TCP is chosen only when switched on with a non-empty host and a port in 1..65535. For
    // example, port 0 or 70000 leaves UseTcp false and TcpHost and TcpPort at their defaults.
    link.UseTcp = SetupBool("UseTcp", false) && !host.empty() && port > 0 && port <= 65535;
    if (link.UseTcp) {
        link.TcpHost = host;
        // The range check above keeps this cast from wrapping.
        link.TcpPort = static_cast<uint16_t>(port);
    }
    // The device is read whichever link is chosen.
    link.Device = SetupText("ComDevice", QString()).toStdString();
    return link;
}

} // namespace velt
