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
#include <deque>
#include <utility>
#include <vector>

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
    static const RecordFile::OpenFunction function = [](int folder, const char* name, int flags,
                                                        unsigned mode) {
        return ::openat(folder, name, flags, mode);
    };
    return function;
}

// A file descriptor that is closed when it goes.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    ~OwnedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Whether an open file, folder or link (held with O_PATH) lies on a kernel file system;
// true too when it cannot be looked at, which no path held open meets.
bool held_on_kernel_file_system(int fd, const struct stat& info,
                                std::vector<dev_t>& ordinary_memory_devices) {
    struct statfs file_system {};
    return fstatfs(fd, &file_system) != 0 ||
           on_kernel_file_system(file_system, info.st_dev, &ordinary_memory_devices);
}

// The road to a name, as walked: the folder that holds the name, held open, and the
// name in it.
struct Road {
    OwnedFd folder;
    std::string name;                            // the last part: no link and no folder
    bool exists = false;                         // false: a new name
    int error = 0;                               // a numbered error; the rest is then unset
    std::vector<dev_t> ordinary_memory_devices;  // see on_kernel_file_system
};

Road refused_road(int error) {
    Road road;
    road.error = error;
    return road;
}

// Puts the parts of a path before the parts still to walk, "." and empty parts left
// out. True when the path ends with a separator or with ".", which makes it name a
// folder ("sub/", "c:").
bool push_parts(const std::string& path, std::deque<std::string>& parts) {
    std::vector<std::string> found;
    size_t start = 0;
    std::string part;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") found.push_back(part);
        start = slash + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
    return part.empty() || part == ".";
}

// Walks the road to a name one part at a time. Each folder is held open with O_PATH,
// which opens nothing for reading or writing and so sets no device to work, and each
// link is read and followed by the walk itself, at most 40 of them as the kernel would.
// Every folder and link on the way and the file at the end is looked at before the next
// step: a name whose road leads through a kernel folder (/proc/self/fd/3, /dev/stdout,
// a link to either, "/proc/../home") is refused, however it is spelled, and the folder
// looked at last is the one that the open is then made in.
Road walk_road(const std::string& path) {
    constexpr int most_links = 40;
    const int held = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    std::deque<std::string> parts;
    // Whether the last part must be a folder: the typed name ends with a separator, or a
    // link that is the last part leads to a name that does. A link never takes the
    // typed form away: "link\" names a folder wherever the link leads.
    bool folder_named = push_parts(path, parts);

    Road road;
    struct stat info {};
    // The walk starts, and a link to an absolute path starts again, at the root or the
    // working folder.
    const auto start_at = [&](const char* folder) {
        road.folder = OwnedFd(::open(folder, held | O_DIRECTORY));
        if (road.folder.get() < 0 || fstat(road.folder.get(), &info) != 0)
            return RecordFile::open_error(errno);
        if (held_on_kernel_file_system(road.folder.get(), info, road.ordinary_memory_devices))
            return error::device_unavailable;
        return 0;
    };
    if (const int failed = start_at(path.starts_with('/') ? "/" : ".")) return refused_road(failed);

    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        OwnedFd step(openat(road.folder.get(), part.c_str(), held));
        if (step.get() < 0) {
            // A new name: the folder that would hold it has been looked at.
            if (errno == ENOENT && last && !folder_named) {
                road.name = part;
                return road;
            }
            // A new name that ends with a separator cannot be made: it names a folder.
            if (errno == ENOENT && last) return refused_road(error::permission_denied);
            return refused_road(RecordFile::open_error(errno));
        }
        if (fstat(step.get(), &info) != 0) return refused_road(RecordFile::open_error(errno));
        if (S_ISLNK(info.st_mode)) {
            if (held_on_kernel_file_system(step.get(), info, road.ordinary_memory_devices))
                return refused_road(error::device_unavailable);
            if (++links > most_links) return refused_road(RecordFile::open_error(ELOOP));
            std::string content(static_cast<size_t>(PATH_MAX), '\0');
            const ssize_t length = readlinkat(step.get(), "", content.data(), content.size());
            if (length < 0) return refused_road(RecordFile::open_error(errno));
            if (length == 0 || static_cast<size_t>(length) == content.size())
                return refused_road(RecordFile::open_error(ENOENT));
            content.resize(static_cast<size_t>(length));
            const bool names_folder = push_parts(content, parts);
            if (last) folder_named = folder_named || names_folder;
            if (content.front() == '/') {
                if (const int failed = start_at("/")) return refused_road(failed);
            }
            continue;
        }
        if (last) {
            // The name itself: a folder or a device is refused as such, a stored file
            // by its file system.
            if (folder_named && !S_ISDIR(info.st_mode)) return refused_road(RecordFile::open_error(ENOTDIR));
            if (const int refused_kind = refuse_non_regular(info.st_mode)) return refused_road(refused_kind);
            if (held_on_kernel_file_system(step.get(), info, road.ordinary_memory_devices))
                return refused_road(error::device_unavailable);
            road.name = part;
            road.exists = true;
            return road;
        }
        if (!S_ISDIR(info.st_mode)) return refused_road(RecordFile::open_error(ENOTDIR));
        if (held_on_kernel_file_system(step.get(), info, road.ordinary_memory_devices))
            return refused_road(error::device_unavailable);
        road.folder = std::move(step);
    }
    // The road ends at a folder ("c:", "sub/", a link to a folder).
    return refused_road(error::permission_denied);
}

// What an open found: an open file, or the error number (or name_changed).
struct OpenedFile {
    int fd = -1;
    RecordFile::Mode mode = RecordFile::Mode::read_write;
    int error = 0;
};
constexpr int name_changed = -1;

// What was opened, should the name have changed since its road was walked (a file system
// mounted over it, a device put in its place): 0, or the refusal.
int refuse_opened(int fd, Road& road) {
    struct stat opened {};
    if (fstat(fd, &opened) != 0) return error::file_not_found;
    if (const int refused = refuse_non_regular(opened.st_mode)) return refused;
    if (held_on_kernel_file_system(fd, opened, road.ordinary_memory_devices))
        return error::device_unavailable;
    return 0;
}

OpenedFile open_host_path(const std::string& path, const RecordFile::OpenFunction& open_function) {
    // Look before opening: opening a device can wait or act (a FIFO without a writer, a
    // terminal, a tape), and so can a file of the kernel's own file systems
    // (/proc/self/mem), so only regular stored files and new names, on roads clear of
    // the kernel's file systems, get that far.
    Road road = walk_road(path);
    if (road.error) return {.error = road.error};

    // Read and write first; where that is refused, reading only, then writing only.
    // The open is made in the folder that was looked at, held since, and follows no link:
    // a link put in place of the name meanwhile makes the name looked at again.
    // O_NONBLOCK keeps a device put in place meanwhile from holding the open.
    const int common = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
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
        // Reading alone never makes a file. A new file is made by exclusive create, so
        // a file made meanwhile by another program is not taken for it.
        const bool makes = !road.exists && attempt.mode != RecordFile::Mode::read_only;
        const int fd = open_function(road.folder.get(), road.name.c_str(),
                                     attempt.flags | (makes ? O_CREAT | O_EXCL : 0), 0666);
        if (fd >= 0) {
            // A made file is in the folder looked at, so only an existing name can be
            // refused here.
            if (const int refused = refuse_opened(fd, road)) {
                ::close(fd);
                return {.error = refused};
            }
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return {fd, attempt.mode, 0};
        }
        const int failure = errno;
        if (first && (makes ? failure == EEXIST : failure == ENOENT || failure == ELOOP))
            return {.error = name_changed};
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
