/*
 * Finds Windows-1251 text in settings lines and keeps a one-time backup of such a file.
 * IsValidUtf8 applies strict UTF-8 rules. DecodeLegacySections groups lines into sections and
 * converts only the sections that fail that check. KeepLegacyBackup reads the file on disk and
 * copies it raw when it fails the same check.
 */
#include "storage/legacy_encoding.h"

#include "platform/cp1251.h"
#include "storage/private_mode.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace velt {

namespace {

bool IsSectionHeader(const std::string& line) {
    // Blanks are allowed before the bracket, so "  [SETUP]" starts a section.
    const size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && line[first] == '[';
}

bool SectionIsUtf8(const std::vector<std::string>& lines, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        if (!IsValidUtf8(lines[i]))
            return false;
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes) {
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return ::fsync(fd) == 0;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // All continuation bytes must lie inside the text: a lead 0xE2 as the last-but-one byte
        // gives i + 2 == size and fails.
        if (i + extra >= bytes.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool DecodeLegacySections(std::vector<std::string>& lines) {
    bool decoded = false;
    size_t begin = 0;
    while (begin < lines.size()) {
        // A section runs from its header to the line before the next header. Lines before the
        // first header form a section of their own, since begin starts at 0 and end at begin + 1.
        size_t end = begin + 1;
        while (end < lines.size() && !IsSectionHeader(lines[end]))
            ++end;
        if (!SectionIsUtf8(lines, begin, end)) {
            for (size_t i = begin; i < end; ++i)
                lines[i] = Cp1251ToUtf8(lines[i]);
            decoded = true;
        }
        begin = end;
    }
    return decoded;
}

std::string LegacyBackupName(const std::string& target) {
    return target + ".cp1251.bak";
}

bool KeepLegacyBackup(const std::string& target) {
    const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return true;
    std::string bytes;
    const bool read = ReadAll(in, bytes);
    ::close(in);
    // A target that cannot be opened or read, or that is already UTF-8, needs no backup, so the
    // result is true.
    if (!read || IsValidUtf8(bytes))
        return true;
    // O_EXCL keeps the first backup: an existing one gives EEXIST, which counts as done. Mode 0600
    // is the same as for the settings file.
    const int out = ::open(LegacyBackupName(target).c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0)
        return errno == EEXIST;
    const bool written = WriteAll(out, bytes);
    ::close(out);
    // A partial backup is removed so that the next attempt can create it anew.
    if (!written)
        ::unlink(LegacyBackupName(target).c_str());
    return written;
}

} // namespace velt
