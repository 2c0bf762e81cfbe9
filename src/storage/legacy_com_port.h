#pragma once

#include "storage/fast_ini_file.h"

namespace velt {

// Settings from an older bench name the serial port only by its Windows number
// ("ComPort"), which means nothing here. Such a file gets an empty "ComDevice": the link
// then takes the first USB adapter it finds, and the operator is told once, since the
// next start finds "ComDevice" there. True when that was done now.
bool AdoptLegacyComPort(TFastIniFile& ini);

} // namespace velt
