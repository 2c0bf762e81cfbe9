#pragma once

#include <cstdint>
#include <string>

namespace velt {

// Where the link facade writes its progress records and one record per byte.
class LinkLog {
public:
    virtual ~LinkLog() = default;
    virtual void WriteText(const std::string& utf8Text) = 0;
    virtual void WriteSent(uint8_t byte) = 0;
    virtual void WriteReceived(uint8_t byte) = 0;
};

} // namespace velt
