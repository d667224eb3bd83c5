// The colour file's device: records, the open's fallbacks and every numbered error from
// a real cause, plus the mapping of typed names onto host paths.

#include "platform/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/path_mapping.h"
#include "platform/runtime.h"
#include "tests/devices_frontend.h"

namespace fs = std::filesystem;
using platform::RecordFile;

namespace {

class DevicesFileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tintarium-records-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void write_bytes(const std::string& name, std::vector<uint8_t> bytes) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> read_bytes(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> entries() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
        return names;
    }

    std::string dir;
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
    // Refuses the access modes named in `refused` the way a protected file would.
    auto refusing = [](std::vector<int> refused, std::vector<int>* seen) {
        return [refused, seen](const char* path, int flags, unsigned mode) {
            seen->push_back(flags & O_ACCMODE);
            for (int access : refused)
                if ((flags & O_ACCMODE) == access) {
                    errno = EACCES;
                    return -1;
                }
            return ::open(path, flags, mode);
        };
    };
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

// A write that the file-size limit stops part-way is undone, so every record is wholly
// old or wholly new: over an existing file the bytes written are put back, a new file is
// cut back to its length before the record. The limit is set in a child process, which
// must not end by SIGXFSZ.
TEST_F(DevicesFileFolder, RecordStoppedByTheFileSizeLimitIsUndone) {
    write_bytes("old.col", counting_bytes(180));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{100, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(77);
        for (const char* name : {"old.col", "new.col"}) {
            RecordFile file;
            if (file.open(dir + "/" + name) != 0) _exit(1);
            // Records 2 to 8 end at byte 96; record 9 crosses the limit at byte 100.
            for (int n = 2; n <= 8; ++n)
                if (file.put(n, record_of(0xEE)) != 0) _exit(2);
            for (int n = 9; n <= 10; ++n)
                if (file.put(n, record_of(0xEE)) != platform::error::path_file_access_error) _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot set a file-size limit here";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the step that failed in the child";

    std::vector<uint8_t> expected = counting_bytes(180);
    std::fill(expected.begin() + 12, expected.begin() + 96, 0xEE);
    EXPECT_EQ(read_bytes("old.col"), expected);
    std::vector<uint8_t> cut(12, 0);
    cut.insert(cut.end(), 84, 0xEE);
    EXPECT_EQ(read_bytes("new.col"), cut);
}

// The same on a nearly full file system: a small memory file system mounted in a mount
// namespace of a child process (so it goes with the child), filled up to its last block.
// A record that crosses from a block of the file into one that cannot be had is written
// short by the kernel; the file keeps its old bytes and its length.
TEST_F(DevicesFileFolder, RecordStoppedByAFullFileSystemIsUndone) {
    const std::string mount_point = dir + "/small";
    fs::create_directory(mount_point);
    enum Step { skipped = 77, setup_failed = 1, no_short_write = 2, wrong_result = 3, changed = 4 };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tintarium-test", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(skipped);
        const long page = sysconf(_SC_PAGESIZE);
        const std::vector<uint8_t> content = counting_bytes(static_cast<size_t>(page));
        for (const char* name : {"/full.col", "/probe.col"}) {
            std::ofstream(mount_point + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(page));
        }
        {
            // Fill the rest of the file system.
            const int filler = ::open((mount_point + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::vector<char> block(static_cast<size_t>(page), 'f');
            while (write(filler, block.data(), block.size()) > 0) {
            }
            if (errno != ENOSPC) _exit(setup_failed);
            ::close(filler);
        }
        // The record ending 8 bytes past the file's last block: record (page - 4) / 12 + 1.
        const int64_t crossing = (page - 4) / 12 + 1;
        const int probe = ::open((mount_point + "/probe.col").c_str(), O_WRONLY);
        const std::vector<uint8_t> record(12, 0xEE);
        if (pwrite(probe, record.data(), record.size(), (crossing - 1) * 12) != 4) _exit(no_short_write);
        ::close(probe);

        RecordFile file;
        if (file.open(mount_point + "/full.col") != 0) _exit(setup_failed);
        if (file.put(2, record_of(0xEE)) != 0) _exit(wrong_result);
        if (file.put(crossing, record_of(0xEE)) != platform::error::path_file_access_error)
            _exit(wrong_result);
        file.close();
        std::vector<uint8_t> expected = content;
        std::fill(expected.begin() + 12, expected.begin() + 24, 0xEE);
        std::ifstream in(mount_point + "/full.col", std::ios::binary);
        const std::vector<uint8_t> after{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        if (after != expected) _exit(changed);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == skipped) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 setup, 2 no short write, 3 wrong result, 4 file changed";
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
