/*
 * Marks an old file's serial setting as seen by adding an empty ComDevice to SETUP once.
 */
#include "storage/legacy_com_port.h"

namespace velt {

namespace {

constexpr const char* Section = "SETUP";

} // namespace

bool AdoptLegacyComPort(TFastIniFile& ini) {
    if (!ini.ValueExists(Section, "ComPort") || ini.ValueExists(Section, "ComDevice"))
        return false;
    ini.WriteString(Section, "ComDevice", "");
    return true;
}

} // namespace velt
