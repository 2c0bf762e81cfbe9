/*
 * Writes a gzip-compressed pax tar through libarchive into a temporary file beside the target,
 * then renames it into place. Open must come first, Add appends entries, and Close finishes, syncs
 * and renames. Discard, which the destructor also runs, frees the archive and deletes the
 * temporary file. Fail records only the first error, so failures during cleanup do not hide the
 * cause.
 */
#include "diagnostics/tar_gz_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace velt {

TarGzWriter::~TarGzWriter() {
    Discard();
}

bool TarGzWriter::Fail(const std::string& what) {
    if (Message.empty())
        Message = what;
    return false;
}

void TarGzWriter::Discard() {
    if (Archive != nullptr) {
        archive_write_free(Archive);
        Archive = nullptr;
    }
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
        ::unlink(Temporary.c_str());
    }
}

bool TarGzWriter::Open(const std::string& fileName) {
    Discard();
    Message.clear();
    Target = fileName;
    // The process id in the temporary name, as in "b.tar.gz.4321.tmp", keeps two processes writing
    // the same target off each other's temporary file.
    Temporary = fileName + "." + std::to_string(::getpid()) + ".tmp";
    Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (Fd < 0)
        return Fail(std::strerror(errno));
    Archive = archive_write_new();
    if (Archive == nullptr || archive_write_add_filter_gzip(Archive) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(Archive) != ARCHIVE_OK ||
        archive_write_open_fd(Archive, Fd) != ARCHIVE_OK) {
        // The message is copied out before Discard frees the archive that owns it.
        const std::string why = Archive ? archive_error_string(Archive) : "libarchive";
        Discard();
        return Fail(why);
    }
    return true;
}

bool TarGzWriter::Add(const std::string& name, std::string_view bytes) {
    if (Archive == nullptr)
        return Fail("archive not open");
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0600);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(entry, std::time(nullptr), 0);
    bool ok = archive_write_header(Archive, entry) == ARCHIVE_OK;
    archive_entry_free(entry);
    size_t done = 0;
    // archive_write_data may take fewer bytes than offered, so the loop repeats until all are
    // written. A result of zero or less stops it as a failure.
    while (ok && done < bytes.size()) {
        const la_ssize_t n = archive_write_data(Archive, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    return ok || Fail(archive_error_string(Archive) ? archive_error_string(Archive) : "write");
}

bool TarGzWriter::Close() {
    if (Archive == nullptr)
        return Fail("archive not open");
    // archive_write_close flushes the gzip trailer. Only after it succeeds is the file complete.
    const bool written = archive_write_close(Archive) == ARCHIVE_OK;
    if (!written)
        Fail(archive_error_string(Archive) ? archive_error_string(Archive) : "write");
    archive_write_free(Archive);
    Archive = nullptr;
    // The bundle is handed on at once: it must be on the disk, not only in the cache.
    const bool synced = written && ::fsync(Fd) == 0;
    if (written && !synced)
        Fail(std::strerror(errno));
    // The descriptor is closed even after a failed close or sync. Fd is then -1, so a later
    // Discard does not touch it.
    const bool closed = ::close(Fd) == 0;
    Fd = -1;
    // rename replaces any existing target in one step, so readers see either the old bundle or the
    // whole new one.
    if (synced && closed && ::rename(Temporary.c_str(), Target.c_str()) == 0)
        return true;
    // At this point errno comes from close or rename. An earlier failure has already set Message,
    // and Fail keeps that first one.
    if (synced && Message.empty())
        Fail(std::strerror(errno));
    ::unlink(Temporary.c_str());
    return false;
}

} // namespace velt
