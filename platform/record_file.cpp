#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

}  // namespace

RecordFile::RecordFile(OpenFunction open_function) : open_function_(std::move(open_function)) {}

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
    // terminal, a tape), so only regular files and new names get that far.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (const int refused = refuse_non_regular(info.st_mode)) return refused;
    }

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
            struct stat opened {};
            int refused =
                fstat(fd, &opened) == 0 ? refuse_non_regular(opened.st_mode) : error::file_not_found;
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

}  // namespace

int RecordFile::get(int64_t number, Bytes& out) {
    if (!is_open()) return error::bad_file_name_or_number;
    if (mode_ == Mode::write_only) return error::path_file_access_error;
    off_t offset = 0;
    if (!record_offset(number, offset)) return bad_record_number;
    Bytes bytes{};
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            pread(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return error::path_file_access_error;
        if (got == 0) break;  // the end of the file: the rest reads as zeros
        done += static_cast<size_t>(got);
    }
    out = bytes;
    return 0;
}

int RecordFile::put(int64_t number, const Bytes& bytes) {
    if (!is_open()) return error::bad_file_name_or_number;
    if (mode_ == Mode::read_only) return error::path_file_access_error;
    off_t offset = 0;
    if (!record_offset(number, offset)) return bad_record_number;
    // A write past the end leaves a gap that the file system reads back as zeros.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && (errno == EACCES || errno == EPERM)) return error::permission_denied;
        if (wrote <= 0) return error::path_file_access_error;
        done += static_cast<size_t>(wrote);
    }
    return 0;
}

}  // namespace platform
