// The colour file's device: records, the open's fallbacks and every numbered error from
// a real cause, plus the mapping of typed names onto host paths.

#include "platform/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/kernel_file_system.h"
#include "platform/path_mapping.h"
#include "platform/runtime.h"
#include "tests/devices_frontend.h"
#include "tests/isolated_child.h"
#include "tests/scenario.h"

namespace fs = std::filesystem;
using platform::RecordFile;

namespace {

class DevicesFileFolder : public ::testing::Test {
protected:
    void write_bytes(const std::string& name, std::vector<uint8_t> bytes) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> read_bytes(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> entries() { return read_folder_names(dir); }
    static std::set<std::string> read_folder_names(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    scenario::TempDir temp = scenario::make_temp_dir();
    const std::string dir = temp.path;
};

std::vector<uint8_t> counting_bytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i % 251 + 1);
    return bytes;
}

RecordFile::Bytes record_of(uint8_t value) {
    RecordFile::Bytes bytes;
    bytes.fill(value);
    return bytes;
}

// An open that refuses the access modes named in `refused` the way a protected file
// would, and notes the modes it was asked for in `seen` (when given).
RecordFile::OpenFunction refusing(std::vector<int> refused, std::vector<int>* seen = nullptr) {
    return [refused, seen](int folder, const char* name, int flags, unsigned mode) {
        if (seen) seen->push_back(flags & O_ACCMODE);
        for (int access : refused)
            if ((flags & O_ACCMODE) == access) {
                errno = EACCES;
                return -1;
            }
        return ::openat(folder, name, flags, mode);
    };
}

// A file that may be written but not read.
RecordFile::OpenFunction write_only() { return refusing({O_RDWR, O_RDONLY}); }

}  // namespace

TEST_F(DevicesFileFolder, OpenErrorsFromRealCauses) {
    write_bytes("plain.txt", {1, 2, 3});
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0666), 0);
    const std::set<std::string> before = entries();

    struct Case {
        std::string name;
        int error;
    };
    const std::vector<Case> cases = {
        {dir + "/missing/blues.003", platform::error::path_not_found},
        {dir + "/plain.txt/blues.003", platform::error::path_not_found},  // a file where a folder should be
        {dir + "/folder", platform::error::permission_denied},
        {dir + "/folder/", platform::error::permission_denied},
        {dir, platform::error::permission_denied},
        {dir + "/fifo", platform::error::device_unavailable},  // must not wait for a writer
        {"/dev/null", platform::error::device_unavailable},
        {dir + "/NUL", platform::error::device_unavailable},
        {dir + "/con.txt", platform::error::device_unavailable},
        {dir + "/lpt1", platform::error::device_unavailable},
        {dir + "/COM9.col", platform::error::device_unavailable},
        {"", platform::error::file_not_found},
        {std::string("a\0b", 3), platform::error::file_not_found},
        {dir + "/a*b", platform::error::file_not_found},
        {dir + "/a?b", platform::error::file_not_found},
        {dir + "/a|b", platform::error::file_not_found},
        {dir + "/a<b>", platform::error::file_not_found},
        {dir + "/a\"b", platform::error::file_not_found},
        {dir + "/a:b", platform::error::file_not_found},
        {dir + "/tab\there", platform::error::file_not_found},
        {dir + "/bell\x07", platform::error::file_not_found},
        {dir + "/" + std::string(300, 'x'), platform::error::file_not_found},   // beyond a name's length
        {dir + "/" + std::string(5000, 'y'), platform::error::file_not_found},  // beyond a path's length
        {"c:", platform::error::permission_denied},  // the drive alone is the current folder
    };
    for (const Case& c : cases) {
        RecordFile file;
        EXPECT_EQ(file.open(c.name), c.error) << c.name.substr(0, 80);
        EXPECT_FALSE(file.is_open()) << c.name.substr(0, 80);
    }
    // Nothing was created or changed by the refused names.
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(read_bytes("plain.txt"), (std::vector<uint8_t>{1, 2, 3}));
}

// Files of the kernel's own file systems are devices, however the path to them is
// spelled; nothing is opened or created there.
TEST_F(DevicesFileFolder, KernelFileSystemFilesAreDevices) {
    ASSERT_EQ(symlink("/proc/self/status", (dir + "/status.col").c_str()), 0);
    ASSERT_EQ(symlink("/proc/self", (dir + "/self").c_str()), 0);
    // The last is a new name in a kernel folder.
    std::vector<std::string> names = {"/proc/self/mem",    "/proc/self/status",   "c:\\PROC\\Self\\Mem",
                                      dir + "/status.col", dir + "/self/environ", "/proc/tintarium-new.col"};
    if (fs::exists("/sys/kernel/uevent_seqnum")) {
        names.push_back("/sys/kernel/uevent_seqnum");
        names.push_back("/sys/kernel/tintarium-new.col");
    }
    // The device folder is a memory file system that only the mount table tells apart.
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    bool device_folder = false;
    while (std::getline(mounts, line))
        if (line.find(" /dev ") != std::string::npos && line.find(" - devtmpfs ") != std::string::npos)
            device_folder = true;
    if (device_folder) names.push_back("/dev/tintarium-new.col");

    for (const std::string& name : names) {
        RecordFile file;
        EXPECT_EQ(file.open(name), platform::error::device_unavailable) << name;
        EXPECT_FALSE(file.is_open()) << name;
    }
    EXPECT_FALSE(fs::exists("/dev/tintarium-new.col"));
    if (fs::exists("/dev/tintarium-new.col")) fs::remove("/dev/tintarium-new.col");

    // Memory file systems that hold ordinary files are not devices (the test folder may
    // be on one).
    RecordFile file;
    EXPECT_EQ(file.open(dir + "/plain.col"), 0);
}

// A name whose road passes through a kernel folder is refused, though the file at its end
// is ordinary: the process folder's links lead to the process's own open files. In a child
// process whose file 7 and standard output are files of the test folder, so that an open
// that is not refused reaches no file of the test runner.
TEST_F(DevicesFileFolder, RoadsThroughKernelFoldersAreRefused) {
    write_bytes("plain.col", counting_bytes(24));
    write_bytes("scratch", counting_bytes(24));
    write_bytes("output", {});
    const std::vector<std::pair<std::string, std::string>> links = {
        {"log.col", "/proc/self/fd/7"}, {"fds", "/proc/self/fd"}, {"out.col", "/dev/stdout"},
        {"to-log.col", "log.col"},      {"back", "/proc/.."},
    };
    for (const auto& [name, content] : links)
        ASSERT_EQ(symlink(content.c_str(), (dir + "/" + name).c_str()), 0);
    std::string typed_dir = "c:" + dir;
    std::replace(typed_dir.begin(), typed_dir.end(), '/', '\\');
    const std::vector<std::string> names = {
        "/proc/self/fd/7",
        "c:\\proc\\self\\fd\\7",
        "c:\\dev\\stdout",
        "/dev/fd/7",
        dir + "/log.col",
        dir + "/to-log.col",
        dir + "/fds/7",
        dir + "/out.col",
        // Through a kernel folder and out again, to an existing file and to a new one.
        "/proc/.." + dir + "/plain.col",
        "c:\\proc\\self\\fd\\..\\..\\..\\.." + typed_dir.substr(2) + "\\new.col",
        dir + "/back" + dir + "/new.col",
    };
    const std::set<std::string> before = entries();
    for (const std::string& name : names) {
        const int status = isolated_child::run([&] {
            const int scratch = ::open((dir + "/scratch").c_str(), O_RDWR);
            const int output = ::open((dir + "/output").c_str(), O_RDWR);
            if (scratch < 0 || output < 0 || dup2(scratch, 7) != 7 ||
                dup2(output, STDOUT_FILENO) != STDOUT_FILENO)
                return 1;
            RecordFile file;
            return file.open(name) == platform::error::device_unavailable ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << name << ": 1 setup, 2 not refused, -1 signal";
    }
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(read_bytes("scratch"), counting_bytes(24));
    EXPECT_EQ(read_bytes("output"), std::vector<uint8_t>{});
    EXPECT_EQ(read_bytes("plain.col"), counting_bytes(24));
}

// A name that is a link opens the file it leads to, through links to links, and a new
// file is made at the links' end. Where the links lead nowhere or into a kernel folder
// the open gives a clear error and makes nothing.
TEST_F(DevicesFileFolder, LinksOpenWhereTheyLead) {
    fs::create_directory(dir + "/sub");
    const std::vector<std::pair<std::string, std::string>> links = {
        {"chain.col", "middle.col"},
        {"middle.col", "end.col"},
        {"far.col", "sub/far-made.col"},
        {"sub/up.col", "../up-made.col"},
        {"absolute.col", dir + "/sub/absolute-made.col"},
        {"loop.col", "loop-back.col"},
        {"loop-back.col", "loop.col"},
        {"self.col", "self.col"},
        {"nowhere.col", "missing/x.col"},
        {"proc.col", "/proc/tintarium-new.col"},
        {"to-proc.col", "proc.col"},
        {"proc-self.col", "/proc/self/tintarium-new.col"},
        {"sys.col", "/sys/kernel/tintarium-new.col"},
    };
    for (const auto& [name, content] : links)
        ASSERT_EQ(symlink(content.c_str(), (dir + "/" + name).c_str()), 0);
    // One link more than the kernel follows, ending at a name that does not exist.
    for (int i = 0; i <= 40; ++i)
        ASSERT_EQ(
            symlink(("long-" + std::to_string(i + 1)).c_str(), (dir + "/long-" + std::to_string(i)).c_str()),
            0);
    const std::set<std::string> before = entries();

    struct Case {
        std::string name;
        int error;
        std::string made;  // the file that a successful open makes
    };
    const std::vector<Case> cases = {
        {"chain.col", 0, "end.col"},
        {"far.col", 0, "sub/far-made.col"},
        {"sub/up.col", 0, "up-made.col"},
        {"absolute.col", 0, "sub/absolute-made.col"},
        {"loop.col", platform::error::file_not_found, ""},
        {"self.col", platform::error::file_not_found, ""},
        {"long-0", platform::error::file_not_found, ""},
        {"nowhere.col", platform::error::path_not_found, ""},
        {"proc.col", platform::error::device_unavailable, ""},
        {"to-proc.col", platform::error::device_unavailable, ""},
        {"proc-self.col", platform::error::device_unavailable, ""},
        {"sys.col",
         fs::exists("/sys/kernel") ? platform::error::device_unavailable : platform::error::path_not_found,
         ""},
    };
    std::set<std::string> expected = before;
    for (const Case& c : cases) {
        RecordFile file;
        EXPECT_EQ(file.open(dir + "/" + c.name), c.error) << c.name;
        if (c.error) continue;
        EXPECT_EQ(file.put(2, record_of(6)), 0) << c.name;
        file.close();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/" + c.made))) << c.name;
        EXPECT_EQ(fs::file_size(dir + "/" + c.made), 24u) << c.name;
        if (c.made.find('/') == std::string::npos) expected.insert(c.made);
    }
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(read_folder_names(dir + "/sub"),
              (std::set<std::string>{"up.col", "far-made.col", "absolute-made.col"}));
    EXPECT_FALSE(fs::exists("/proc/tintarium-new.col"));

    // The link chain now leads to an existing file, which opens with its record.
    RecordFile file;
    ASSERT_EQ(file.open(dir + "/chain.col"), 0);
    RecordFile::Bytes record{};
    ASSERT_EQ(file.get(2, record), 0);
    EXPECT_EQ(record, record_of(6));
}

// A link to a name that does not exist on a kernel file system is refused before
// anything is made there: the folder that the links lead to is the one looked at. In a
// child process with mounts of its own: a message-queue folder, whose files an open can
// make, and the device folder made read-only, so nothing can reach the real one.
TEST_F(DevicesFileFolder, LinkToANewNameInAKernelFolderMakesNothing) {
    const std::string queues = dir + "/queues";
    fs::create_directory(queues);
    ASSERT_EQ(symlink("queues/x.col", (dir + "/probe.col").c_str()), 0);
    ASSERT_EQ(symlink("probe.col", (dir + "/to-probe.col").c_str()), 0);
    ASSERT_EQ(symlink("/dev/tintarium-x.col", (dir + "/device.col").c_str()), 0);
    enum Step { wrong_result = 1, left_behind = 2 };
    const int status = isolated_child::run([&] {
        if (!isolated_child::private_mounts() || !isolated_child::mount_queue_folder(queues) ||
            !isolated_child::read_only_device_folder())
            return isolated_child::skipped;
        std::vector<std::string> names = {"probe.col", "to-probe.col"};
        struct statfs dev_file_system {};
        struct stat dev_info {};
        if (statfs("/dev", &dev_file_system) == 0 && stat("/dev", &dev_info) == 0 &&
            platform::on_kernel_file_system(dev_file_system, dev_info.st_dev))
            names.push_back("device.col");
        for (const std::string& name : names) {
            RecordFile file;
            const int result = file.open(dir + "/" + name);
            if (!fs::is_empty(queues) || fs::exists("/dev/tintarium-x.col"))
                return static_cast<int>(left_behind);
            if (result != platform::error::device_unavailable) return static_cast<int>(wrong_result);
        }
        return 0;
    });
    if (status == isolated_child::skipped) GTEST_SKIP() << "cannot mount here";
    EXPECT_EQ(status, 0) << "1 wrong result, 2 a file left behind, -1 signal";
}

// The name can change between the look and the open: the test's open changes it just
// before opening. A name that became a link through the process folder (to an ordinary
// file, the child's file 7) is looked at again and refused; a kernel file mounted over
// the name is refused after the open; a file system mounted over the folder does not take
// the new file, which is made in the folder that was looked at. Nothing is made in or
// taken from the message-queue folder that stands for the kernel's, in a child process
// with mounts of its own.
TEST_F(DevicesFileFolder, NameChangedBetweenTheLookAndTheOpen) {
    const std::string shifting = dir + "/shifting", queues = dir + "/queues";
    fs::create_directory(shifting);
    fs::create_directory(queues);
    write_bytes("shifting/old.col", counting_bytes(24));
    write_bytes("scratch", counting_bytes(12));
    enum Step { setup_failed = 1, wrong_result = 2, queues_changed = 3, not_made = 4 };
    const int status = isolated_child::run([&] {
        if (!isolated_child::private_mounts() || !isolated_child::mount_queue_folder(queues))
            return isolated_child::skipped;
        // A queue of the name that exists in the folder.
        const int queue = ::open((queues + "/old.col").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        const int scratch = ::open((dir + "/scratch").c_str(), O_RDWR);
        if (queue < 0 || scratch < 0 || dup2(scratch, 7) != 7) return static_cast<int>(setup_failed);
        ::close(queue);
        const std::string old_name = shifting + "/old.col", new_name = shifting + "/new.col",
                          kept = shifting + "/kept";
        struct Change {
            std::string name;
            std::function<bool()> make, undo;
            int result;
        };
        const std::vector<Change> changes = {
            {"new.col", [&] { return symlink("/proc/self/fd/7", new_name.c_str()) == 0; },
             [&] { return unlink(new_name.c_str()) == 0; }, platform::error::device_unavailable},
            {"old.col",
             [&] {
                 return rename(old_name.c_str(), kept.c_str()) == 0 &&
                        symlink("/proc/self/fd/7", old_name.c_str()) == 0;
             },
             [&] { return rename(kept.c_str(), old_name.c_str()) == 0; },
             platform::error::device_unavailable},
            {"old.col",
             [&] {
                 return mount((queues + "/old.col").c_str(), old_name.c_str(), nullptr, MS_BIND, nullptr) ==
                        0;
             },
             [&] { return umount(old_name.c_str()) == 0; }, platform::error::device_unavailable},
            {"new.col", [&] { return mount("tintarium-test", shifting.c_str(), "mqueue", 0, nullptr) == 0; },
             [&] { return umount(shifting.c_str()) == 0 && unlink(new_name.c_str()) == 0; }, 0},
        };
        for (const Change& change : changes) {
            bool changed = false;
            RecordFile file([&](int folder, const char* name, int flags, unsigned mode) {
                if (!changed) changed = change.make();
                return ::openat(folder, name, flags, mode);
            });
            const int result = file.open(shifting + "/" + change.name);
            file.close();
            if (!changed) return static_cast<int>(setup_failed);
            if (result != change.result) return static_cast<int>(wrong_result);
            if (read_folder_names(queues) != std::set<std::string>{"old.col"})
                return static_cast<int>(queues_changed);
            if (!change.undo()) return static_cast<int>(result == 0 ? not_made : setup_failed);
        }
        return 0;
    });
    if (status == isolated_child::skipped) GTEST_SKIP() << "cannot mount here";
    EXPECT_EQ(status, 0) << "1 setup, 2 wrong result, 3 queue folder changed, 4 file not made, -1 signal";
    EXPECT_EQ(read_folder_names(shifting), std::set<std::string>{"old.col"});
    EXPECT_EQ(read_bytes("shifting/old.col"), counting_bytes(24));
    EXPECT_EQ(read_bytes("scratch"), counting_bytes(12));
}

TEST_F(DevicesFileFolder, RecordsReadPastTheEndAsZerosAndWritesLengthen) {
    // A 100-byte file: records 2 to 8 from the file, record 9 has 4 bytes of it, 10 none.
    const std::vector<uint8_t> content = counting_bytes(100);
    write_bytes("short.col", content);
    RecordFile file;
    ASSERT_EQ(file.open(dir + "/short.col"), 0);
    EXPECT_EQ(file.mode(), RecordFile::Mode::read_write);
    RecordFile::Bytes record = record_of(0xAA);
    ASSERT_EQ(file.get(8, record), 0);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), content.begin() + 84));
    ASSERT_EQ(file.get(9, record), 0);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 4, content.begin() + 96));
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 4, record.end()), std::vector<uint8_t>(8, 0));
    ASSERT_EQ(file.get(1000, record), 0);
    EXPECT_EQ(record, record_of(0));
    file.close();
    EXPECT_EQ(read_bytes("short.col"), content) << "reading changes nothing";

    // A new name is created empty; a write past its end leaves a gap of zeros.
    ASSERT_EQ(file.open(dir + "/new.col"), 0);
    EXPECT_EQ(fs::file_size(dir + "/new.col"), 0u);
    ASSERT_EQ(file.put(3, record_of(7)), 0);
    file.close();
    std::vector<uint8_t> expected(24, 0);
    expected.insert(expected.end(), 12, 7);
    EXPECT_EQ(read_bytes("new.col"), expected);

    // Writing records 2 to 15 over a 300-byte file keeps its length and outer bytes.
    const std::vector<uint8_t> long_content = counting_bytes(300);
    write_bytes("long.col", long_content);
    ASSERT_EQ(file.open(dir + "/long.col"), 0);
    for (int n = 2; n <= 15; ++n) ASSERT_EQ(file.put(n, record_of(static_cast<uint8_t>(n))), 0);
    file.close();
    const std::vector<uint8_t> after = read_bytes("long.col");
    ASSERT_EQ(after.size(), 300u);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 12, long_content.begin()));
    EXPECT_TRUE(std::equal(after.begin() + 180, after.end(), long_content.begin() + 180));
    EXPECT_EQ(after[12], 2);
    EXPECT_EQ(after[179], 15);
}

TEST_F(DevicesFileFolder, FileOneStatesAndRecordNumbers) {
    RecordFile file;
    RecordFile::Bytes record = record_of(5);
    EXPECT_EQ(file.get(2, record), platform::error::bad_file_name_or_number);
    EXPECT_EQ(file.put(2, record), platform::error::bad_file_name_or_number);
    EXPECT_EQ(record, record_of(5)) << "a failed read leaves the buffer";
    file.close();  // not open: nothing happens

    ASSERT_EQ(file.open(dir + "/a.col"), 0);
    EXPECT_EQ(file.open(dir + "/b.col"), platform::error::file_already_open);
    EXPECT_EQ(file.open(dir + "/a.col"), platform::error::file_already_open);
    EXPECT_FALSE(fs::exists(dir + "/b.col"));
    EXPECT_EQ(file.get(0, record), 63);
    EXPECT_EQ(file.put(-1, record), 63);
    file.close();
    EXPECT_EQ(file.open(dir + "/b.col"), 0);
}

TEST_F(DevicesFileFolder, OpenFallsBackToReadOnlyThenWriteOnly) {
    write_bytes("locked.col", counting_bytes(24));
    std::vector<int> seen;
    RecordFile::Bytes record{};
    {
        RecordFile file(refusing({O_RDWR}, &seen));
        ASSERT_EQ(file.open(dir + "/locked.col"), 0);
        EXPECT_EQ(file.mode(), RecordFile::Mode::read_only);
        EXPECT_EQ(file.get(2, record), 0);
        EXPECT_EQ(file.put(2, record_of(9)), platform::error::path_file_access_error);
    }
    EXPECT_EQ(seen, (std::vector<int>{O_RDWR, O_RDONLY}));
    seen.clear();
    {
        RecordFile file(refusing({O_RDWR, O_RDONLY}, &seen));
        ASSERT_EQ(file.open(dir + "/locked.col"), 0);
        EXPECT_EQ(file.mode(), RecordFile::Mode::write_only);
        EXPECT_EQ(file.get(2, record), platform::error::path_file_access_error);
        EXPECT_EQ(file.put(2, record_of(9)), 0);
    }
    EXPECT_EQ(seen, (std::vector<int>{O_RDWR, O_RDONLY, O_WRONLY}));
    {
        RecordFile file(refusing({O_RDWR, O_RDONLY, O_WRONLY}, &seen));
        EXPECT_EQ(file.open(dir + "/locked.col"), platform::error::permission_denied);
    }
    EXPECT_EQ(read_bytes("locked.col").size(), 24u);
}

// A read-only file and a read-only folder as an ordinary user meets them. The tests run
// as root, which permission bits do not stop, so the check runs in a child process that
// gives up root first.
TEST_F(DevicesFileFolder, ReadOnlyFileAndFolderForAnOrdinaryUser) {
    write_bytes("readonly.col", counting_bytes(180));
    fs::create_directory(dir + "/closed");
    chmod((dir + "/readonly.col").c_str(), 0444);
    chmod((dir + "/closed").c_str(), 0555);
    chmod(dir.c_str(), 0755);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        RecordFile file;
        if (file.open(dir + "/readonly.col") != 0) _exit(1);
        if (file.mode() != RecordFile::Mode::read_only) _exit(2);
        RecordFile::Bytes record{};
        if (file.get(2, record) != 0 || record[0] != 13) _exit(3);
        if (file.put(2, record_of(0)) != platform::error::path_file_access_error) _exit(4);
        file.close();
        if (file.open(dir + "/closed/new.col") != platform::error::permission_denied) _exit(5);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed in the child";
    EXPECT_EQ(read_bytes("readonly.col"), counting_bytes(180));
    EXPECT_FALSE(fs::exists(dir + "/closed/new.col"));
}

TEST_F(DevicesFileFolder, TypedNamesFindTheirFiles) {
    // "c:\...\blues.003" with back-slashes is the host path from the root.
    std::string typed = "c:" + dir + "/blues.003";
    std::replace(typed.begin(), typed.end(), '/', '\\');
    RecordFile file;
    ASSERT_EQ(file.open(typed), 0);
    file.close();
    EXPECT_TRUE(fs::exists(dir + "/blues.003"));

    // An existing entry is found without regard to case and by its short name.
    fs::create_directory(dir + "/Colour Files");
    write_bytes("Colour Files/REDS.COL", counting_bytes(12));
    for (const std::string& name : {dir + "/colour files/reds.col", dir + "/COLOUR~1/Reds.Col"}) {
        ASSERT_EQ(file.open(name), 0) << name;
        file.close();
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"blues.003", "Colour Files"}));
    EXPECT_EQ(fs::file_size(dir + "/Colour Files/REDS.COL"), 12u);

    // Code page 437 as typed, UTF-8 on the host: "café.col" typed makes and finds the
    // file that other programs call café.col. A host name that is no UTF-8 (Latin-1
    // "café") is found by its short name, and typing its long name makes the UTF-8 one.
    write_bytes("caf\xe9.col", counting_bytes(24));
    ASSERT_EQ(file.open(dir + "/caf\x82.col"), 0);
    ASSERT_EQ(file.put(2, record_of(4)), 0);
    file.close();
    EXPECT_EQ(read_bytes("caf\xc3\xa9.col").size(), 24u);
    ASSERT_EQ(file.open(dir + "/CAF\x82.COL"), 0) << "ASCII letters without regard to case";
    file.close();
    ASSERT_EQ(file.open(dir + "/caf_~1.col"), 0);
    RecordFile::Bytes record{};
    ASSERT_EQ(file.get(2, record), 0);
    EXPECT_EQ(record[0], 13) << "the Latin-1 file's record";
    file.close();
    EXPECT_EQ(entries(),
              (std::set<std::string>{"blues.003", "Colour Files", "caf\xe9.col", "caf\xc3\xa9.col"}));
}

// A record that would pass the file-size limit fails before a byte of it is written, so
// every record is wholly old or wholly new, in a file opened for writing only too, whose
// old bytes could not be read back to undo a part-way write. The limit is set in a child
// process, which must not end by SIGXFSZ.
TEST_F(DevicesFileFolder, RecordPastTheFileSizeLimitIsNotWrittenAtAll) {
    write_bytes("old.col", counting_bytes(180));
    write_bytes("write-only.col", counting_bytes(180));
    const int status = isolated_child::run([&] {
        const rlimit limit{100, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return isolated_child::skipped;
        for (const char* name : {"old.col", "write-only.col", "new.col"}) {
            RecordFile file(std::string(name) == "write-only.col" ? write_only()
                                                                  : RecordFile::OpenFunction{});
            if (file.open(dir + "/" + name) != 0) return 1;
            // Records 2 to 8 end at byte 96; record 9 would cross the limit at byte 100.
            for (int n = 2; n <= 8; ++n)
                if (file.put(n, record_of(0xEE)) != 0) return 2;
            for (int n = 9; n <= 10; ++n)
                if (file.put(n, record_of(0xEE)) != platform::error::path_file_access_error) return 3;
        }
        return 0;
    });
    if (status == isolated_child::skipped) GTEST_SKIP() << "cannot set a file-size limit here";
    ASSERT_EQ(status, 0) << "the step that failed in the child (-1: ended by a signal)";

    std::vector<uint8_t> expected = counting_bytes(180);
    std::fill(expected.begin() + 12, expected.begin() + 96, 0xEE);
    EXPECT_EQ(read_bytes("old.col"), expected);
    EXPECT_EQ(read_bytes("write-only.col"), expected);
    std::vector<uint8_t> cut(12, 0);
    cut.insert(cut.end(), 84, 0xEE);
    EXPECT_EQ(read_bytes("new.col"), cut);
}

// The same on a nearly full file system: a small memory file system mounted in a mount
// namespace of a child process (so it goes with the child), filled up to its last block.
// A record that crosses from a block of the file into one that cannot be had is written
// short by the kernel; the file keeps its old bytes and its length. In a file opened for
// writing only, whose old bytes cannot be read back, the record's part past the end is
// written first, so its failure touches no old byte.
TEST_F(DevicesFileFolder, RecordStoppedByAFullFileSystemIsUndone) {
    const std::string mount_point = dir + "/small";
    fs::create_directory(mount_point);
    enum Step { setup_failed = 1, no_short_write = 2, wrong_result = 3, changed = 4 };
    const int status = isolated_child::run([&] {
        if (!isolated_child::private_mounts() ||
            mount("tintarium-test", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
            return isolated_child::skipped;
        const long page = sysconf(_SC_PAGESIZE);
        const std::vector<uint8_t> content = counting_bytes(static_cast<size_t>(page));
        for (const char* name : {"/full.col", "/write-only.col", "/probe.col"}) {
            std::ofstream(mount_point + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(page));
        }
        {
            // Fill the rest of the file system.
            const int filler = ::open((mount_point + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::vector<char> block(static_cast<size_t>(page), 'f');
            while (write(filler, block.data(), block.size()) > 0) {
            }
            if (errno != ENOSPC) return static_cast<int>(setup_failed);
            ::close(filler);
        }
        // The record ending 8 bytes past the file's last block: record (page - 4) / 12 + 1.
        const int64_t crossing = (page - 4) / 12 + 1;
        const int probe = ::open((mount_point + "/probe.col").c_str(), O_WRONLY);
        const std::vector<uint8_t> record(12, 0xEE);
        if (pwrite(probe, record.data(), record.size(), (crossing - 1) * 12) != 4)
            return static_cast<int>(no_short_write);
        ::close(probe);

        for (const char* name : {"/full.col", "/write-only.col"}) {
            RecordFile file(std::string(name) == "/write-only.col" ? write_only()
                                                                   : RecordFile::OpenFunction{});
            if (file.open(mount_point + name) != 0) return static_cast<int>(setup_failed);
            if (file.put(2, record_of(0xEE)) != 0) return static_cast<int>(wrong_result);
            if (file.put(crossing, record_of(0xEE)) != platform::error::path_file_access_error)
                return static_cast<int>(wrong_result);
            file.close();
            std::vector<uint8_t> expected = content;
            std::fill(expected.begin() + 12, expected.begin() + 24, 0xEE);
            std::ifstream in(mount_point + name, std::ios::binary);
            const std::vector<uint8_t> after{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
            if (after != expected) return static_cast<int>(changed);
        }
        return 0;
    });
    if (status == isolated_child::skipped) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(status, 0) << "1 setup, 2 no short write, 3 wrong result, 4 file changed, -1 signal";
}

TEST(DevicesPathMapping, TypedNamesOntoHostPaths) {
    struct Case {
        std::string typed;
        std::string path;
        int error;
    };
    const std::vector<Case> cases = {
        {"c:\\colors\\blues.003", "/colors/blues.003", 0},
        {"D:/colors/blues.003", "/colors/blues.003", 0},
        {"c:blues.003", "blues.003", 0},
        {"c:", "./", 0},
        {"c:\\", "/", 0},
        {"colors\\blues\\", "colors/blues/", 0},
        {"blues.003", "blues.003", 0},
        {"1:x", "1:x", 0},
        // Typed characters are code page 437; the host path spells them in UTF-8.
        {"caf\x82.col", "caf\xc3\xa9.col", 0},
        {"c:\\\x8e\\\xe1\x9b", "/\xc3\x84/\xc3\x9f\xc2\xa2", 0},
        {"\xff", "\xc2\xa0", 0},
        {std::string(2000, '\xb0'), "", 53},  // past the host's longest path once in UTF-8
        {"", "", 53},
        {std::string("a\0b", 3), "", 53},
        {std::string(5000, 'z'), "", 53},
    };
    for (const Case& c : cases) {
        const platform::HostPath mapped = platform::map_typed_path(c.typed);
        EXPECT_EQ(mapped.error, c.error) << c.typed.substr(0, 40);
        if (!c.error) {
            EXPECT_EQ(mapped.path, c.path) << c.typed;
        }
    }
}

TEST(DevicesPathMapping, ShortNamesAreCutStablyAndUniquely) {
    const std::vector<std::string> names = {
        "my palette file.col", "my palette copy.col", "README", "readme",         ".hidden", "a.b",
        "blues.003",           "Long Name.text",      "x.y.z",  "caf\xc3\xa9.col"};
    const auto shorts = platform::short_names(names);
    const std::map<std::string, std::string> expected = {
        {"my palette copy.col", "MY_PAL~1.COL"},
        {"my palette file.col", "MY_PAL~2.COL"},
        {"README", "README"},
        {"readme", "README~1"},
        {".hidden", "HIDDEN~1"},
        {"a.b", "A.B"},
        {"blues.003", "BLUES.003"},
        {"Long Name.text", "LONG_N~1.TEX"},
        {"x.y.z", "X_Y~1.Z"},
        {"caf\xc3\xa9.col", "CAF__~1.COL"},
    };
    EXPECT_EQ(shorts, expected);

    // Many names of one stem stay unique; from ~10 on the stem gives up a character.
    std::vector<std::string> many;
    for (int i = 0; i < 120; ++i) many.push_back("palette number " + std::to_string(i) + ".col");
    const auto many_shorts = platform::short_names(many);
    std::set<std::string> distinct;
    for (const auto& [name, short_name] : many_shorts) {
        EXPECT_LE(short_name.size(), 12u);
        distinct.insert(short_name);
    }
    EXPECT_EQ(distinct.size(), many.size());
    EXPECT_TRUE(distinct.count("PALETT~9.COL"));
    EXPECT_TRUE(distinct.count("PALET~10.COL"));
    EXPECT_TRUE(distinct.count("PALE~100.COL"));
}

TEST_F(DevicesFileFolder, RuntimeReportsEachStepsError) {
    devices_test::RecordingFrontend frontend;
    platform::Runtime runtime(frontend);
    platform::Record record;
    record.fill(3);

    // A failed open: every record step then fails with 52 and leaves the buffer alone.
    runtime.open_file(dir + "/missing/blues.003");
    runtime.get_record(2, record);
    runtime.put_record(2, record);
    runtime.close_file();
    EXPECT_EQ(frontend.errors, (std::vector<int>{76, 52, 52}));
    EXPECT_EQ(record, (platform::Record{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));

    frontend.errors.clear();
    runtime.open_file(dir + "/blues.003");
    runtime.put_record(2.5, record);  // rounds half to even: record 2
    runtime.open_file(dir + "/other.003");
    runtime.get_record(0, record);
    runtime.close_file();
    EXPECT_EQ(frontend.errors, (std::vector<int>{55, 63}));
    std::vector<uint8_t> expected(12, 0);
    expected.insert(expected.end(), 12, 3);
    EXPECT_EQ(read_bytes("blues.003"), expected);
    EXPECT_FALSE(fs::exists(dir + "/other.003"));
}
