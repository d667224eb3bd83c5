#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>

#include "platform/errors.h"
#include "platform/kernel_file_system.h"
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

// Refuses anything but a regular file: a folder is a permission error, every kind of
// device (FIFO, socket, character or block device) is unavailable.
int refuse_non_regular(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    if (S_ISDIR(mode)) return error::permission_denied;
    return error::device_unavailable;
}

// A write past the process's file-size limit would end the program with SIGXFSZ. A
// record is checked against the limit before it is written, but another program can
// lower the limit meanwhile (prlimit); with the signal ignored that write fails with
// EFBIG instead, a failed write like a full disk's.
void ignore_file_size_signal() {
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

const RecordFile::OpenFunction& default_open_function() {
    static const RecordFile::OpenFunction function = [](const char* path, int flags, unsigned mode) {
        return ::open(path, flags, mode);
    };
    return function;
}

// The end of the links that the last part of a path names: the path itself when that is
// no link. Relative link contents count from the link's own folder. A new file is made
// there, so that is the folder to look at before making it.
struct LinkEnd {
    std::string path;
    int host_errno = 0;  // ELOOP past the kernel's own number of links
};

LinkEnd follow_links(std::string path) {
    constexpr int most_links = 40;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {path};
        if (followed == most_links) return {"", ELOOP};
        std::string content(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t length = readlink(path.c_str(), content.data(), content.size());
        if (length < 0) return {"", errno};
        if (length == 0 || static_cast<size_t>(length) == content.size()) return {"", ENOENT};
        content.resize(static_cast<size_t>(length));
        if (content.front() != '/') {
            const std::string folder = split_host_path(path).folder;
            content = (folder == "/" ? folder : folder + "/") + content;
        }
        path = std::move(content);
    }
}

// What an open found: an open file, or the error number (or name_changed).
struct OpenedFile {
    int fd = -1;
    RecordFile::Mode mode = RecordFile::Mode::read_write;
    int error = 0;
};
constexpr int name_changed = -1;

// What was opened, should the path have changed since it was looked at: 0, or the
// refusal.
int refuse_opened(int fd) {
    struct stat opened {};
    struct statfs file_system {};
    if (fstat(fd, &opened) != 0 || fstatfs(fd, &file_system) != 0) return error::file_not_found;
    if (const int refused = refuse_non_regular(opened.st_mode)) return refused;
    if (on_kernel_file_system(file_system, opened.st_dev)) return error::device_unavailable;
    return 0;
}

// Removes the file that an open made, if it is still the one at its name.
void remove_made_file(const std::string& path, int fd) {
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
        unlink(path.c_str());
}

OpenedFile open_host_path(const std::string& path, const RecordFile::OpenFunction& open_function) {
    // Look before opening: opening a device can wait or act (a FIFO without a writer, a
    // terminal, a tape), and so can a file of the kernel's own file systems
    // (/proc/self/mem), so only regular stored files and new names get that far.
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return {.error = RecordFile::open_error(errno)};
    // A new name may be a link to a name that does not exist yet: the file is made where
    // the links lead, so that folder is the one to look at, and the file is made there
    // by exclusive create, which also tells that this open made it.
    std::string target = path;
    if (exists) {
        if (const int refused = refuse_non_regular(info.st_mode)) return {.error = refused};
    } else {
        const LinkEnd end = follow_links(path);
        if (end.host_errno) return {.error = RecordFile::open_error(end.host_errno)};
        target = end.path;
    }
    if (path_on_kernel_file_system(exists ? target : split_host_path(target).folder))
        return {.error = error::device_unavailable};

    // Read and write first; where that is refused, reading only, then writing only.
    // O_NONBLOCK keeps a device put in place meanwhile from holding the open.
    const int common = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    struct Attempt {
        int flags;
        RecordFile::Mode mode;
    };
    const Attempt attempts[] = {{O_RDWR | common, RecordFile::Mode::read_write},
                                {O_RDONLY | common, RecordFile::Mode::read_only},
                                {O_WRONLY | common, RecordFile::Mode::write_only}};
    int first_errno = 0;
    for (const Attempt& attempt : attempts) {
        const bool first = &attempt == &attempts[0];
        // Reading alone never makes a file.
        const bool makes = !exists && attempt.mode != RecordFile::Mode::read_only;
        const int fd = open_function(target.c_str(), attempt.flags | (makes ? O_CREAT | O_EXCL : 0), 0666);
        if (fd >= 0) {
            if (const int refused = refuse_opened(fd)) {
                // The folder changed between the look and the open: a refused open
                // leaves nothing behind.
                if (makes) remove_made_file(target, fd);
                ::close(fd);
                return {.error = refused};
            }
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return {fd, attempt.mode, 0};
        }
        const int failure = errno;
        if (first && (makes ? failure == EEXIST : failure == ENOENT)) return {.error = name_changed};
        // The first refusal tells why: a later mode may fail only because, say, reading
        // alone cannot create the file.
        if (first) first_errno = failure;
        // Only a refusal of the access mode is worth another mode; a missing folder or
        // a bad name fails the same way in every mode.
        if (first && failure != EACCES && failure != EPERM && failure != EROFS && failure != ETXTBSY) break;
    }
    return {.error = RecordFile::open_error(first_errno)};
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
        case ELOOP:  // links that lead round in a loop name no file, and none can be made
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
    if (device_name(split_host_path(path).name)) return error::device_unavailable;

    const OpenFunction& open_function = open_function_ ? open_function_ : default_open_function();
    // A name that another program makes or removes between the look and the open is
    // looked at again; one that keeps changing is given up.
    for (int look = 0; look < 3; ++look) {
        const OpenedFile opened = open_host_path(path, open_function);
        if (opened.error == name_changed) continue;
        if (opened.error) return opened.error;
        fd_ = opened.fd;
        mode_ = opened.mode;
        return 0;
    }
    return error::file_not_found;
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

// Whether a write that ends at byte `end` would pass the process's file-size limit.
bool passes_file_size_limit(off_t end) {
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(end) > limit.rlim_cur;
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
    // The kernel would write the part of the record below the limit.
    if (passes_file_size_limit(offset + record_length)) return error::path_file_access_error;

    // A write can still stop part-way (a full disk, a quota). The part of the record past
    // the file's end is written first: should it stop, cutting the file back to its
    // length undoes it with the old bytes untouched. The part over old bytes is written
    // last, those bytes kept to be put back; a file opened for writing only cannot be
    // read, so there they cannot.
    struct stat before {};
    if (fstat(fd_, &before) != 0) return error::path_file_access_error;
    const size_t over_old = static_cast<size_t>(std::clamp<off_t>(before.st_size - offset, 0, record_length));
    Bytes old_bytes{};
    size_t old_count = 0;
    if (mode_ == Mode::read_write && over_old > 0) {
        const ssize_t got = read_at(fd_, old_bytes.data(), over_old, offset);
        if (got < 0) return error::path_file_access_error;
        old_count = static_cast<size_t>(got);
    }

    // A write past the end leaves a gap that the file system reads back as zeros.
    size_t done = 0;
    int failure = write_at(fd_, bytes.data() + over_old, bytes.size() - over_old, offset + over_old, done);
    size_t overwritten = 0;
    if (failure == 0) failure = write_at(fd_, bytes.data(), over_old, offset, overwritten);
    if (failure == 0) return 0;

    size_t restored = 0;
    write_at(fd_, old_bytes.data(), std::min(overwritten, old_count), offset, restored);
    struct stat after {};
    if (fstat(fd_, &after) == 0 && after.st_size > before.st_size) {
        while (ftruncate(fd_, before.st_size) != 0 && errno == EINTR) {
        }
    }
    if (failure == EACCES || failure == EPERM) return error::permission_denied;
    return error::path_file_access_error;
}

}  // namespace platform
