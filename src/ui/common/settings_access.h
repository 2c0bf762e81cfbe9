#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace velt {

// The settings store seen from the window: texts in the file are UTF-8. While the store
// is closed reads give the default and writes are dropped.
QString ReadIniText(const char* section, const char* key, const QString& def);
int ReadIniInt(const char* section, const char* key, int def);
bool ReadIniBool(const char* section, const char* key, bool def);
void WriteIniText(const char* section, const char* key, const QString& value);
void WriteIniInt(const char* section, const char* key, int value);
void WriteIniBool(const char* section, const char* key, bool value);

inline constexpr const char* SetupSection = "SETUP";

inline QString SetupText(const char* key, const QString& def) {
    return ReadIniText(SetupSection, key, def);
}
inline int SetupInt(const char* key, int def) {
    return ReadIniInt(SetupSection, key, def);
}
inline bool SetupBool(const char* key, bool def) {
    return ReadIniBool(SetupSection, key, def);
}

inline constexpr const char* DefaultTcpAddress = "192.168.1.200";
inline constexpr int DefaultTcpPort = 4001;

// Where the board link goes, from "UseTcp", "TcpAdr", "TcpPort" and "ComDevice": TCP only
// when switched on with an address and a port; an empty device means the first USB adapter.
struct LinkSettings {
    bool UseTcp = false;
    std::string TcpHost;
    uint16_t TcpPort = 0;
    std::string Device;
};
LinkSettings ReadLinkSettings();

} // namespace velt
