#pragma once

#include <string>

namespace velt {

// A small tmpfs mounted on a fresh folder while the object lives, for the full-disk
// cases. Mounting needs root (or CAP_SYS_ADMIN): where it is not allowed, Mounted() is
// false with the reason in Error(), and the test skips.
class SmallTmpfs {
public:
    explicit SmallTmpfs(size_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return IsMounted; }
    const std::string& Error() const { return Reason; }
    // The mount point, without a trailing "/".
    const std::string& Path() const { return Folder; }
    std::string File(const std::string& name) const { return Folder + "/" + name; }

    // Takes every free block with a filler file; Free() gives them back.
    void Fill();
    void Free();

private:
    std::string Folder;
    std::string Reason;
    bool IsMounted = false;
};

// Mounts a small tmpfs or skips the test with the reason.
#define VELT_SMALL_TMPFS_OR_SKIP(name, bytes)                                                      \
    SmallTmpfs name(bytes);                                                                        \
    if (!name.Mounted())                                                                           \
    GTEST_SKIP() << "full-disk case skipped: cannot mount a tmpfs here (" << name.Error() << ")"

} // namespace velt
