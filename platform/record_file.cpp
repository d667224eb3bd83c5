#include "platform/record_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/errors.h"
#include "platform/path_mapping.h"

namespace platform {

namespace {

constexpr int bad_record_number = 63;

// The names that the old systems reserved for their devices, with or without an
// extension ("NUL", "con.txt", "LPT1"). On this host they would be ordinary files, but
// a user who types one means a device, so no file is created for it.
bool device_name(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
        if (equal_ignoring_case(base, device)) return true;
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
        (equal_ignoring_case(base.substr(0, 3), "COM") || equal_ignoring_case(base.substr(0, 3), "LPT")))
        return true;
    return false;
}

// Characters that a file name cannot hold where such names were typed: control
// characters, the wildcards and the characters the command line kept for itself. A
// colon is only allowed as the drive letter's.
bool name_character_refused(unsigned char c) {
    return c < 32 || c == 127 || std::strchr("<>|\"*?:", c) != nullptr;
}

int default_open(const char* path, int flags, unsigned mode) { return ::open(path, flags, mode); }

// Refuses anything but a regular file: a folder is a permission error, every kind of
// device (FIFO, socket, character or block device) is unavailable.
int refuse_non_regular(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISDIR(mode)) return error::permission_denied;
    return error::device_unavailable;
}

// The kernel's own file systems: their files are views of the running system (memory,
// devices, settings), not stored data, so no colour file is read from or written to them.
// Known by the type that the file system reports, however the path to it is spelled.
using FileSystemType = decltype(std::declval<struct statfs&>().f_type);

bool kernel_file_system_type(FileSystemType type) {
    constexpr FileSystemType configfs = 0x62656570, fusectl = 0x65735543, mqueue = 0x19800202;
    switch (type) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case SELINUX_MAGIC:
        case SMACK_MAGIC:
        case AAFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case RDTGROUP_SUPER_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
        case BPF_FS_MAGIC:
        case BINFMTFS_MAGIC:
        case DEVPTS_SUPER_MAGIC:
        case BINDERFS_SUPER_MAGIC:
        case NSFS_MAGIC:
        case USBDEVICE_SUPER_MAGIC:
        case OPENPROM_SUPER_MAGIC:
        case XENFS_SUPER_MAGIC:
        case configfs:
        case fusectl:
        case mqueue:
            return true;
        default:
            return false;
    }
}

// devtmpfs, the folder of the device files, reports the type of an ordinary memory file
// system (tmpfs); the mount table names it by its own type.
bool devtmpfs_device(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        // "id parent major:minor root mount-point options [optional fields] - type source ..."
        std::istringstream fields(line);
        std::string id, parent, numbers, field;
        fields >> id >> parent >> numbers;
        unsigned major_number = 0, minor_number = 0;
        if (std::sscanf(numbers.c_str(), "%u:%u", &major_number, &minor_number) != 2) continue;
        if (makedev(major_number, minor_number) != device) continue;
        while (fields >> field && field != "-") {
        }
        std::string type;
        if (fields >> type && type == "devtmpfs") return true;
    }
    return false;
}

bool on_kernel_file_system(const struct statfs& file_system, dev_t device) {
    if (kernel_file_system_type(file_system.f_type)) return true;
    return file_system.f_type == TMPFS_MAGIC && devtmpfs_device(device);
}

// The file that a host path names, or the folder that a new file would go into.
bool path_on_kernel_file_system(const std::string& path, bool exists, const std::string& folder) {
    const std::string& where = exists ? path : folder;
    struct statfs file_system {};
    struct stat info {};
    return statfs(where.c_str(), &file_system) == 0 && stat(where.c_str(), &info) == 0 &&
           on_kernel_file_system(file_system, info.st_dev);
}

// A write past the process's file-size limit would end the program with SIGXFSZ.
// Ignored, that write fails with EFBIG instead, a failed write like a full disk's.
void ignore_file_size_signal() {
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

}  // namespace

RecordFile::RecordFile() : RecordFile(OpenFunction{}) {}

RecordFile::RecordFile(OpenFunction open_function) : open_function_(std::move(open_function)) {
    ignore_file_size_signal();
}

RecordFile::~RecordFile() { close(); }

int RecordFile::open_error(int host_errno) {
    switch (host_errno) {
        case ENOENT:
        case ENOTDIR:
            return error::path_not_found;
        case EISDIR:
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EAGAIN:
            return error::permission_denied;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
        case EIO:
            return error::device_unavailable;
        default:
            return error::file_not_found;
    }
}

int RecordFile::open(std::string_view typed_name) {
    if (is_open()) return error::file_already_open;

    const HostPath mapped = map_typed_path(typed_name);
    if (mapped.error) return mapped.error;
    const std::string_view after_drive = typed_name.substr(drive_prefix_length(typed_name));
    if (std::any_of(after_drive.begin(), after_drive.end(),
                    [](char c) { return name_character_refused(static_cast<unsigned char>(c)); }))
        return error::file_not_found;

    const std::string path = resolve_host_path(mapped.path, true);
    const FolderAndName parts = split_host_path(path);
    if (device_name(parts.name)) return error::device_unavailable;

    // Look before opening: opening a device can wait or act (a FIFO without a writer, a
    // terminal, a tape), and so can a file of the kernel's own file systems
    // (/proc/self/mem), so only regular stored files and new names get that far.
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists) {
        if (const int refused = refuse_non_regular(info.st_mode)) return refused;
    }
    if (path_on_kernel_file_system(path, exists, parts.folder)) return error::device_unavailable;

    // Read and write first; where that is refused, reading only, then writing only.
    // O_NONBLOCK keeps a device put in place meanwhile from holding the open.
    const int common = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const auto& open_function = open_function_ ? open_function_ : OpenFunction(default_open);
    struct Attempt {
        int flags;
        Mode mode;
    };
    const Attempt attempts[] = {{O_RDWR | common, Mode::read_write},
                                {O_RDONLY | (common & ~O_CREAT), Mode::read_only},
                                {O_WRONLY | common, Mode::write_only}};
    int first_errno = 0;
    for (const Attempt& attempt : attempts) {
        const bool first = &attempt == &attempts[0];
        const int fd = open_function(path.c_str(), attempt.flags, 0666);
        if (fd >= 0) {
            // What was opened, should the path have changed since it was looked at.
            struct stat opened {};
            struct statfs file_system {};
            int refused = fstat(fd, &opened) == 0 && fstatfs(fd, &file_system) == 0
                              ? refuse_non_regular(opened.st_mode)
                              : error::file_not_found;
            if (!refused && on_kernel_file_system(file_system, opened.st_dev))
                refused = error::device_unavailable;
            if (refused) {
                ::close(fd);
                return refused;
            }
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            fd_ = fd;
            mode_ = attempt.mode;
            return 0;
        }
        const int failure = errno;
        // The first refusal tells why: a later mode may fail only because, say, reading
        // alone cannot create the file.
        if (first) first_errno = failure;
        // Only a refusal of the access mode is worth another mode; a missing folder or
        // a bad name fails the same way in every mode.
        if (first && failure != EACCES && failure != EPERM && failure != EROFS && failure != ETXTBSY) break;
    }
    return open_error(first_errno);
}

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    mode_ = Mode::read_write;
}

namespace {

// Record numbers run from 1 to the largest 32-bit number, so an offset always fits.
bool record_offset(int64_t number, off_t& offset) {
    if (number < 1 || number > 2147483647) return false;
    offset = static_cast<off_t>(number - 1) * RecordFile::record_length;
    return true;
}

// Reads up to `count` bytes at `offset`, fewer at the end of the file; -1 on a failure.
ssize_t read_at(int fd, uint8_t* data, size_t count, off_t offset) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, data + done, count - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Writes `count` bytes at `offset`; `done` counts those written. 0, or the errno of the
// write that failed (ENOSPC for one that wrote nothing without saying why).
int write_at(int fd, const uint8_t* data, size_t count, off_t offset, size_t& done) {
    done = 0;
    while (done < count) {
        const ssize_t wrote = pwrite(fd, data + done, count - done, offset + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return errno;
        if (wrote == 0) return ENOSPC;
        done += static_cast<size_t>(wrote);
    }
    return 0;
}

}  // namespace

int RecordFile::get(int64_t number, Bytes& out) {
    if (!is_open()) return error::bad_file_name_or_number;
    if (mode_ == Mode::write_only) return error::path_file_access_error;
    off_t offset = 0;
    if (!record_offset(number, offset)) return bad_record_number;
    // Bytes past the end of the file read as zeros.
    Bytes bytes{};
    if (read_at(fd_, bytes.data(), bytes.size(), offset) < 0) return error::path_file_access_error;
    out = bytes;
    return 0;
}

int RecordFile::put(int64_t number, const Bytes& bytes) {
    if (!is_open()) return error::bad_file_name_or_number;
    if (mode_ == Mode::read_only) return error::path_file_access_error;
    off_t offset = 0;
    if (!record_offset(number, offset)) return bad_record_number;

    // A record is written whole or not at all. A write can stop part-way (a full disk, a
    // quota, the file-size limit), so what the record's place holds now is kept to be
    // put back. A file opened for writing only cannot be read: there only a lengthening
    // can be undone.
    struct stat before {};
    if (fstat(fd_, &before) != 0) return error::path_file_access_error;
    Bytes old_bytes{};
    size_t old_count = 0;
    if (mode_ == Mode::read_write && offset < before.st_size) {
        const ssize_t got = read_at(fd_, old_bytes.data(), old_bytes.size(), offset);
        if (got < 0) return error::path_file_access_error;
        old_count = static_cast<size_t>(got);
    }

    // A write past the end leaves a gap that the file system reads back as zeros.
    size_t done = 0;
    const int failure = write_at(fd_, bytes.data(), bytes.size(), offset, done);
    if (failure == 0) return 0;

    size_t restored = 0;
    write_at(fd_, old_bytes.data(), std::min(done, old_count), offset, restored);
    struct stat after {};
    if (fstat(fd_, &after) == 0 && after.st_size > before.st_size) {
        while (ftruncate(fd_, before.st_size) != 0 && errno == EINTR) {
        }
    }
    if (failure == EACCES || failure == EPERM) return error::permission_denied;
    return error::path_file_access_error;
}

}  // namespace platform
