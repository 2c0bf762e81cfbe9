#include "bundle_reader.h"

#include <archive.h>
#include <archive_entry.h>

namespace velt {

std::map<std::string, std::string> ReadBundle(const std::string& fileName, std::string& error) {
    std::map<std::string, std::string> entries;
    archive* reader = archive_read_new();
    archive_read_support_filter_gzip(reader);
    archive_read_support_format_tar(reader);
    if (archive_read_open_filename(reader, fileName.c_str(), 64 * 1024) != ARCHIVE_OK) {
        error = archive_error_string(reader);
        archive_read_free(reader);
        return {};
    }
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
        std::string bytes(static_cast<size_t>(archive_entry_size(entry)), '\0');
        if (archive_read_data(reader, bytes.data(), bytes.size()) !=
            static_cast<la_ssize_t>(bytes.size())) {
            status = ARCHIVE_FATAL;
            break;
        }
        entries[archive_entry_pathname(entry)] = std::move(bytes);
    }
    if (status != ARCHIVE_EOF) {
        error = archive_error_string(reader) ? archive_error_string(reader) : "truncated";
        entries.clear();
    }
    archive_read_free(reader);
    return entries;
}

} // namespace velt
