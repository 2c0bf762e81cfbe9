/*
 * Finds a USB serial adapter's device path by listing folders in name order and taking the first
 * matching entry, trying the by-id folder before raw tty names.
 */
#include "transport/usb_adapter.h"

#include <algorithm>
#include <dirent.h>
#include <vector>

namespace velt {

namespace {

std::vector<std::string> SortedEntries(const std::string& dir, bool (*wanted)(const std::string&)) {
    std::vector<std::string> names;
    // A folder that cannot be opened yields no names, so the search falls through to the next
    // folder or an empty result.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && wanted(name))
                names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool AnyName(const std::string&) {
    return true;
}

bool UsbTtyName(const std::string& name) {
    // rfind at position 0 is a prefix test: "ttyACM0" matches, "xttyUSB0" does not.
    return name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
}

} // namespace

std::string FirstUsbSerialAdapterIn(const std::string& byIdDir, const std::string& devDir) {
    if (const auto byId = SortedEntries(byIdDir, AnyName); !byId.empty())
        return byIdDir + "/" + byId.front();
    if (const auto ttys = SortedEntries(devDir, UsbTtyName); !ttys.empty())
        return devDir + "/" + ttys.front();
    return {};
}

std::string FirstUsbSerialAdapter() {
    return FirstUsbSerialAdapterIn("/dev/serial/by-id", "/dev");
}

} // namespace velt
