#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The colour file: a random-access file of 12-byte records, record n at byte
// (n - 1) * 12. Operations return 0 or one of the numbered errors (errors.h).
class RecordFile {
public:
    static constexpr int record_length = 12;
    using Bytes = std::array<uint8_t, record_length>;

    // How the file was opened: read and write is tried first, then read only, then
    // write only.
    enum class Mode { read_write, read_only, write_only };

    // The system call that opens a name in a folder held open (POSIX openat). Tests
    // replace it to see the fallbacks that a process running as root never meets, and
    // changes made between the look at a name and its open.
    using OpenFunction = std::function<int(int folder, const char* name, int flags, unsigned mode)>;

    // Making a record file sets the program to ignore SIGXFSZ, so that a write past a
    // file-size limit lowered after the check fails (error 75) instead of ending the
    // program.
    RecordFile();
    explicit RecordFile(OpenFunction open_function);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens the name as typed (mapped by path_mapping.h). A missing file is created
    // empty, where the links of its name lead when it is one; an existing one keeps its
    // length. 55 while a file is open. Devices, and names whose road touches one of the
    // kernel's own file systems (/proc, /sys, devtmpfs and the like, known by the file
    // system's type), are refused with 68 before anything is opened or made. The road is
    // every folder and every link on the way, for a new name as for an existing one, and
    // the file at its end: /proc/self/fd/3 and /dev/stdout lead through /proc to files
    // that are ordinary in themselves. The open is then made in the folder that was
    // looked at, held open since, so a folder changed meanwhile cannot redirect it; a name
    // that became a link meanwhile is looked at again, and a file system mounted over the
    // name is refused after the open. A refused open leaves nothing behind. More than 40
    // links, or links that loop, give 53.
    int open(std::string_view typed_name);
    void close();
    bool is_open() const { return fd_ >= 0; }
    Mode mode() const { return mode_; }

    // Reads record `number` (1 or more); bytes past the end of the file read as zeros.
    int get(int64_t number, Bytes& out);
    // Writes record `number`; past the end the file grows and the gap reads as zeros.
    // A record that would pass the process's file-size limit (RLIMIT_FSIZE) fails with 75
    // before a byte of it is written. A failure that cannot be known in advance (a full
    // disk, a quota) is undone before its error is returned: the part of the record past
    // the file's old end is written first and cut off again, the part over old bytes
    // last and put back where the file can be read. So a record is written whole or not
    // at all, except where a write over old bytes stops part-way in a file opened for
    // writing only (rare: overwriting stored bytes needs no new space on most file
    // systems), or where the undoing fails too.
    int put(int64_t number, const Bytes& bytes);

    // The error number for a refused open (errno of the host), exposed for tests.
    static int open_error(int host_errno);

private:
    OpenFunction open_function_;
    int fd_ = -1;
    Mode mode_ = Mode::read_write;
};

}  // namespace platform
