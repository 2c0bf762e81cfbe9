#pragma once

#include <string>
#include <sys/types.h>

namespace velt {

// Makes a folder read-only for the calling thread (and threads it starts) while the object
// lives. As root the mode alone would not stop a write, so the thread's file system user
// becomes "nobody" for that time.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string Folder;
    mode_t OldMode = 0700;
    bool Root = false;
};

} // namespace velt
