// The colour file's device: records, the open's fallbacks and every numbered error from
// a real cause, plus the mapping of typed names onto host paths.

#include "platform/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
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
