#pragma once

#include <string>

namespace velt::test {

// What a board sends when it is put on the bench.
inline const std::string Announcement = "GTRX-101 $VEL 2.3\x1b";

// The script of a board that takes the handshake and answers every request with its own
// key as the value ("@VE?" gives "$VE=VE").
inline std::string AnsweringBoard(const std::string& request) {
    if (request == "@OK")
        return "$TEST\x1b";
    if (request.size() >= 3 && request[0] == '@')
        return "$" + request.substr(1, 2) + "=" + request.substr(1, 2) + "\x1b";
    return "";
}

} // namespace velt::test
