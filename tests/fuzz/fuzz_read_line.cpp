// TFile::ReadLine over any file and any buffer size: the first byte picks the size, the
// rest is the file. Every byte but CR and LF comes back exactly once, in pieces that fit.
#include "scratch_folder.h"
#include "storage/file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

using namespace velt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t bufferSize = data[0] % 40;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = fuzz::WriteScratchFile("lines.txt", text);

    TFile file;
    if (!file.Open(path, FileAccess::Read, FileFlagSequentialScan, FileDisposition::OpenExisting,
                   FileShare::Read))
        std::abort();
    // Exactly the asked size, so that a write past it is caught.
    auto buffer = std::make_unique<char[]>(bufferSize == 0 ? 1 : bufferSize);
    size_t returned = 0;
    size_t calls = 0;
    while (file.ReadLine(bufferSize == 0 ? nullptr : buffer.get(), bufferSize)) {
        if (bufferSize < 2 || ++calls > text.size())
            std::abort();
        const size_t length = std::strlen(buffer.get());
        if (length > bufferSize - 1 || std::memchr(buffer.get(), '\r', length) != nullptr ||
            std::memchr(buffer.get(), '\n', length) != nullptr)
            std::abort();
        returned += length;
    }
    if (bufferSize < 2 && file.LastError() == 0)
        std::abort();
    size_t expected = 0;
    for (char c : text)
        expected += c != '\r' && c != '\n';
    // A NUL byte shortens what strlen sees; otherwise nothing may be lost.
    if (bufferSize >= 2 && text.find('\0') == std::string_view::npos && returned != expected)
        std::abort();
    file.Close();
    return 0;
}
