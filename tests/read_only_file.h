#pragma once

// A file that this process cannot write, for tests of saves that are refused: permission
// bits for an ordinary user, the immutable flag for root (which writes through permission
// bits). Made writable again when the guard goes.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace read_only_file {

// Sets or clears the immutable flag, which refuses writing to every user. Returns false
// where the file system has no such flag.
inline bool set_immutable(const std::filesystem::path& path, bool immutable) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// Writes the bytes, then takes the right to write them away; `ready` is false when that
// could not be done.
struct ReadOnlyFile {
    std::filesystem::path path;
    bool ready = false;
    bool immutable = false;
    ReadOnlyFile(const std::filesystem::path& where, const std::string& bytes) : path(where) {
        std::ofstream(path, std::ios::binary) << bytes;
        if (geteuid() == 0) {
            immutable = set_immutable(path, true);
            ready = immutable;
        } else {
            namespace fs = std::filesystem;
            fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            ready = true;
        }
    }
    ~ReadOnlyFile() {
        if (immutable) set_immutable(path, false);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
};

}  // namespace read_only_file
