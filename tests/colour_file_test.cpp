// The colour file dialogs (F4 save, F2 open) through the real planner on the headless
// runtime, with real files in a temporary folder.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "planner/files/colour_record.h"
#include "planner/planner.h"
#include "platform/runtime.h"
#include "tests/isolated_child.h"
#include "tests/read_only_file.h"
#include "tests/scenario.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// Any key ends the title's key wait; S on help page 1 starts the editor.
const std::string to_editor = "xS";

struct Box {
    int red, green, blue;
    float value;
};

// The editor's starting colours of boxes 1 to 14.
const Box editor_defaults[14] = {
    {36, 49, 25, 1650980}, {63, 55, 34, 2242367}, {0, 27, 7, 465664},  {59, 47, 0, 12091},
    {38, 30, 15, 990758},  {34, 51, 46, 3027746}, {63, 45, 32, 2108735}, {0, 31, 30, 1974016},
    {47, 27, 0, 6959},     {32, 15, 0, 3872},     {37, 45, 53, 3484965}, {54, 30, 28, 1842742},
    {0, 0, 38, 2490368},   {38, 0, 0, 38},
};

void put16(Bytes& bytes, size_t at, int16_t value) {
    bytes[at] = static_cast<char>(static_cast<uint16_t>(value) & 0xFF);
    bytes[at + 1] = static_cast<char>(static_cast<uint16_t>(value) >> 8);
}

void put_float(Bytes& bytes, size_t at, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Record n (2..15) of a colour file as the save writes it.
void put_record(Bytes& bytes, int record, int red, int green, int blue, float value) {
    const size_t at = static_cast<size_t>(record - 1) * 12;
    if (bytes.size() < at + 12) bytes.resize(at + 12, '\0');
    put16(bytes, at, 0);
    put16(bytes, at + 2, static_cast<int16_t>(blue));
    put16(bytes, at + 4, static_cast<int16_t>(green));
    put16(bytes, at + 6, static_cast<int16_t>(red));
    put_float(bytes, at + 8, value);
}

float value_of(int red, int green, int blue) { return static_cast<float>(65536 * blue + 256 * green + red); }

// The 180 bytes of a colour file whose first colour box (record 2) holds these levels,
// every other record zero.
Bytes file_with_first_box(int red, int green, int blue) {
    Bytes bytes(180, '\0');
    put_record(bytes, 2, red, green, blue, value_of(red, green, blue));
    return bytes;
}

// The 180 bytes of a colour file holding the editor's starting colours.
Bytes default_palette_file() {
    Bytes bytes(180, '\0');
    for (int box = 1; box <= 14; ++box) {
        const Box& b = editor_defaults[box - 1];
        put_record(bytes, box + 1, b.red, b.green, b.blue, b.value);
    }
    return bytes;
}

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A run of the planner in a fresh folder that holds the given files.
struct FolderRun {
    scenario::TempDir dir = scenario::make_temp_dir();
    fs::path path(const std::string& name) const { return fs::path(dir.path) / name; }
    scenario::Run run(const std::string& script) const {
        scenario::Options options;
        options.cwd = dir.path;
        return scenario::run_script(script, options);
    }
};

using scenario::dump_events;
using scenario::errors_of;
using scenario::repeat;

// ---- The record layout

TEST(ColourFilesRecord, LittleEndianFieldsAndHalfEvenLevels) {
    using namespace planner::colour_record;
    platform::Record record{};
    EXPECT_EQ(write_level(record, blue_offset, 2.5f), 0);
    EXPECT_EQ(write_level(record, green_offset, 3.5f), 0);
    EXPECT_EQ(write_level(record, red_offset, -300.5f), 0);
    write_single(record, value_offset, 1.5f);
    const platform::Record expected = {0, 0, 2, 0, 4, 0, 0xD4, 0xFE, 0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(record, expected);
    EXPECT_EQ(read_level(record, red_offset), -300.0f);
    EXPECT_EQ(read_single(record, value_offset), 1.5f);

    // A level beyond 16 bits is an overflow and leaves its field alone.
    EXPECT_EQ(write_level(record, blue_offset, 32768.0f), 6);
    EXPECT_EQ(write_level(record, blue_offset, std::nanf("")), 6);
    EXPECT_EQ(read_int16(record, blue_offset), 2);
    EXPECT_EQ(write_level(record, blue_offset, -32768.0f), 0);
    EXPECT_EQ(read_int16(record, blue_offset), -32768);

    // The value's bits travel unchanged, a quiet NaN with a payload included.
    const float odd = std::bit_cast<float>(0x7FC01234u);
    write_single(record, value_offset, odd);
    EXPECT_EQ(std::bit_cast<uint32_t>(read_single(record, value_offset)), 0x7FC01234u);
}

// ---- Saving

TEST(ColourFilesSave, NewFileHoldsTheBoxesAfterTwelveZeroBytes) {
    FolderRun folder;
    const scenario::Run run = folder.run(to_editor + "{F4}blues.003{ENTER}{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(read_bytes(folder.path("blues.003")), default_palette_file());
    EXPECT_TRUE(errors_of(run).empty()) << dump_events(run);
}

TEST(ColourFilesSave, OverAnExistingFileOnlyRecordsTwoToFifteenChange) {
    struct Case {
        const char* name;
        size_t length;
    };
    for (const Case& c : {Case{"long.col", 300}, Case{"short.col", 5}, Case{"exact.col", 180}}) {
        FolderRun folder;
        Bytes before(c.length, '\0');
        for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<char>(0xA0 + i % 37);
        write_bytes(folder.path(c.name), before);

        const scenario::Run run = folder.run(to_editor + "{F4}" + c.name + "{ENTER}{SNAP after}");
        ASSERT_EQ(run.exit_status, 0) << c.name << dump_events(run);

        Bytes expected = default_palette_file();
        // The first 12 bytes stay, a shorter file getting zeros up to byte 11; bytes after
        // record 15 stay where the file had them.
        for (size_t i = 0; i < 12; ++i) expected[i] = i < before.size() ? before[i] : '\0';
        if (before.size() > 180) expected += before.substr(180);
        EXPECT_EQ(read_bytes(folder.path(c.name)), expected) << c.name;
    }
}

TEST(ColourFilesSave, OnTheTitleBeforeTheEditorWritesFourteenZeroRecords) {
    FolderRun folder;
    const scenario::Run run = folder.run("{F4}zero.col{ENTER}{SNAP title}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(read_bytes(folder.path("zero.col")), Bytes(180, '\0'));
    // The title is still waiting for its key, with its picture back under the dialog.
    const scenario::Snapshot title = run.snap("title");
    EXPECT_EQ(title.at(13, 36, 9), "TINTARIUM");
    EXPECT_EQ(title.at(28, 3, 8), "EXIT: F1");
}

// "C", "c" and an empty line close the dialog with the screen as it was and no file.
TEST(ColourFilesCancel, CancelLeavesScreenAndFolderUntouched) {
    for (const char* key : {"{F4}", "{F2}"}) {
        for (const char* answer : {"C", "c", ""}) {
            FolderRun folder;
            const std::string script =
                to_editor + "{SNAP before}" + key + answer + "{SNAP asking}{ENTER}{SNAP after}";
            const scenario::Run run = folder.run(script);
            ASSERT_EQ(run.exit_status, 0) << key << answer << dump_events(run);
            const scenario::Snapshot before = run.snap("before");
            const scenario::Snapshot asking = run.snap("asking");
            const scenario::Snapshot after = run.snap("after");
            EXPECT_EQ(after.page, before.page) << key << " '" << answer << "'";
            EXPECT_EQ(after.palette, before.palette);
            EXPECT_TRUE(fs::is_empty(folder.dir.path)) << key << " '" << answer << "'";

            // The dialog itself: its texts, and the "? " of the name entry at column 27.
            EXPECT_EQ(asking.at(10, 24, 12), std::string(key) == "{F4}" ? "SAVE file as" : "OPEN file : ");
            EXPECT_EQ(asking.at(12, 27, 3), std::string("? ") + (*answer ? answer : " "));
            EXPECT_EQ(asking.at(std::string(key) == "{F4}" ? 15 : 16, 24, 29), "(Press C (& enter) to cancel)");
            EXPECT_EQ(asking.pixel(167, 126), 1);
            EXPECT_EQ(asking.pixel(473, 264), 1);
            EXPECT_EQ(asking.pixel(168, 127), 0);
        }
    }
}

// ---- Opening

// Opens the file in the editor, then saves what was read under another name, so that
// every level and value the open stored is compared byte for byte.
TEST(ColourFilesOpen, WhatIsReadIsStoredAsIsAndSavedBackUnchanged) {
    FolderRun folder;
    Bytes file(180, '\0');
    put_record(file, 2, 100, -5, 7, 1.5f);            // box 1: levels outside 0..63
    put_record(file, 3, 1, 2, 3, 3 * 65536 + 2 * 256 + 1);
    put_record(file, 15, 63, 63, 63, 4144959);
    write_bytes(folder.path("odd.col"), file);

    const scenario::Run run = folder.run(to_editor + "{F2}odd.col{ENTER}{SNAP opened}{F4}copy.col{ENTER}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(read_bytes(folder.path("copy.col")), file);
    EXPECT_EQ(read_bytes(folder.path("odd.col")), file);

    const scenario::Snapshot opened = run.snap("opened");
    // A value with a fraction goes to the palette rounded half to even (1.5 -> 2) while
    // the box keeps 1.5; boxes with zero records become black.
    EXPECT_EQ(opened.palette[2], 2u);
    EXPECT_EQ(opened.palette[3], 3u * 65536 + 2 * 256 + 1);
    EXPECT_EQ(opened.palette[4], 0u);
    EXPECT_EQ(opened.palette[15], 4144959u);
    EXPECT_EQ(opened.at(5, 6, 11), " 100 -5  7 ");
    EXPECT_EQ(opened.at(6, 6, 5), " 1.5 ");
    EXPECT_TRUE(errors_of(run).empty()) << dump_events(run);
}

TEST(ColourFilesOpen, MissingNameIsCreatedEmptyAndEveryBoxTurnsBlack) {
    FolderRun folder;
    const scenario::Run run = folder.run(to_editor + "{F2}new.col{ENTER}{SNAP opened}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    ASSERT_TRUE(fs::exists(folder.path("new.col")));
    EXPECT_EQ(fs::file_size(folder.path("new.col")), 0u);
    const scenario::Snapshot opened = run.snap("opened");
    for (int attribute = 2; attribute <= 15; ++attribute) EXPECT_EQ(opened.palette[attribute], 0u) << attribute;
    EXPECT_EQ(opened.at(5, 6, 9), " 0  0  0 ");
    EXPECT_EQ(opened.at(20, 50, 3), " 0 ");
    EXPECT_TRUE(errors_of(run).empty()) << dump_events(run);
}

TEST(ColourFilesOpen, ShortFileReadsZerosPastItsEnd) {
    FolderRun folder;
    Bytes full(180, '\0');
    for (int record = 2; record <= 15; ++record)
        put_record(full, record, record, record + 10, record + 20, value_of(record, record + 10, record + 20));
    write_bytes(folder.path("cut.col"), full.substr(0, 100));

    const scenario::Run run = folder.run(to_editor + "{F2}cut.col{ENTER}{F4}whole.col{ENTER}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);

    // Records 2 to 8 whole; record 9 (bytes 96..107) has its reserved and blue fields
    // from the file and zeros after them; records 10 to 15 are zeros.
    Bytes expected(180, '\0');
    for (int record = 2; record <= 8; ++record)
        put_record(expected, record, record, record + 10, record + 20, value_of(record, record + 10, record + 20));
    put16(expected, 98, static_cast<int16_t>(9 + 20));
    EXPECT_EQ(read_bytes(folder.path("whole.col")), expected);
    EXPECT_EQ(fs::file_size(folder.path("cut.col")), 100u);
}

// A value the palette cannot take raises error 5 for its own entry only; the entry
// keeps its colour and the other entries are set. Besides 64 (a red level of 64): no
// number at all, and magnitudes of 2^32 and more, whose low 32 bits would look valid.
TEST(ColourFilesOpen, InvalidColourValueIsRefusedForItsEntryOnly) {
    const float bad_values[] = {64.0f,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                4294967296.0f,
                                -4294967296.0f,
                                8589934592.0f,
                                -1.0f};
    for (const float bad : bad_values) {
        FolderRun folder;
        Bytes file(180, '\0');
        for (int record = 2; record <= 15; ++record) put_record(file, record, 1, 0, 0, 1);
        put_record(file, 7, 0, 0, 0, bad);
        write_bytes(folder.path("bad.col"), file);

        const scenario::Run run = folder.run(to_editor + "{F2}bad.col{ENTER}{YES}{SNAP opened}");
        ASSERT_EQ(run.exit_status, 0) << bad << dump_events(run);
        const std::vector<std::string> errors = errors_of(run);
        ASSERT_EQ(errors.size(), 1u) << bad << dump_events(run);
        EXPECT_EQ(errors[0], "error 5 Illegal function call box yes");

        const scenario::Snapshot opened = run.snap("opened");
        for (int attribute = 2; attribute <= 15; ++attribute) {
            // Box 6 keeps its colour; every other box takes the file's value.
            const uint32_t expected = attribute == 7 ? 3027746u : 1u;
            EXPECT_EQ(opened.palette[static_cast<size_t>(attribute)], expected) << bad << " at " << attribute;
        }
    }
}

// ---- The dialogs over other screens

TEST(ColourFilesOpen, OnAHelpPageRecoloursThePageAndPrintsTheValuesOverIt) {
    FolderRun folder;
    Bytes file(180, '\0');
    for (int record = 2; record <= 15; ++record) put_record(file, record, 10, 20, 30, 30 * 65536 + 20 * 256 + 10);
    write_bytes(folder.path("page.col"), file);

    const scenario::Run run = folder.run("x{SNAP page}{F2}page.col{ENTER}{SNAP opened}{DOWN}{SNAP next}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot page = run.snap("page");
    const scenario::Snapshot opened = run.snap("opened");
    const uint32_t value = 30 * 65536 + 20 * 256 + 10;
    for (int attribute = 2; attribute <= 15; ++attribute) EXPECT_EQ(opened.palette[attribute], value);
    EXPECT_EQ(opened.palette[0], page.palette[0]);
    EXPECT_EQ(opened.palette[1], page.palette[1]);
    // The page stays up, with the editor's value lines printed over it.
    EXPECT_EQ(opened.at(1, 68, 11), "page 1 of 6");
    EXPECT_EQ(opened.at(5, 6, 12), " 10  20  30 ");
    EXPECT_EQ(opened.at(6, 6, 9), " " + std::to_string(value) + " ");
    // Its key loop goes on: the down arrow shows page 2.
    EXPECT_EQ(run.snap("next").at(1, 68, 11), "page 2 of 6");
}

// F2 pressed while the save asks for its name waits until the save is done.
TEST(ColourFilesOpen, PressedDuringTheSaveNameRunsAfterTheSave) {
    FolderRun folder;
    Bytes other(180, '\0');
    for (int record = 2; record <= 15; ++record) put_record(other, record, 5, 6, 7, 7 * 65536 + 6 * 256 + 5);
    write_bytes(folder.path("other.col"), other);

    const scenario::Run run = folder.run(to_editor + "{F4}first{F2}.col{ENTER}{SNAP asking}other.col{ENTER}{SNAP done}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(read_bytes(folder.path("first.col")), default_palette_file());
    EXPECT_EQ(run.snap("asking").at(10, 24, 11), "OPEN file :");
    EXPECT_EQ(run.snap("done").palette[9], 7u * 65536 + 6 * 256 + 5);
}

// An opening refused for a folder that does not exist, answered Yes at every error,
// leaves the boxes and the palette as they were: no record that was not read is taken,
// not even the record that an earlier open left in the read buffer.
TEST(ColourFilesOpen, FailedOpeningAnsweredYesLeavesThePaletteAsItWas) {
    FolderRun folder;
    Bytes file(180, '\0');
    for (int record = 2; record <= 15; ++record) put_record(file, record, 9, 9, 9, 9 * 65536 + 9 * 256 + 9);
    write_bytes(folder.path("nine.col"), file);

    const std::string yes_to_all = repeat("{YES}", 15);
    // Box 1 is stepped after the good open, so it differs from the read buffer.
    const scenario::Run run = folder.run(to_editor + "{F2}nine.col{ENTER}F1{ENTER}{UP}{SNAP before}" +
                                         "{F2}missing/x.col{ENTER}" + yes_to_all + "{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const std::vector<std::string> errors = errors_of(run);
    ASSERT_EQ(errors.size(), 15u) << dump_events(run);
    EXPECT_EQ(errors[0], "error 76 Path not found box yes");
    for (size_t i = 1; i < errors.size(); ++i) EXPECT_EQ(errors[i], "error 52 Bad file name or number box yes");

    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot after = run.snap("after");
    EXPECT_EQ(before.palette[2], 9u * 65536 + 9 * 256 + 10);
    EXPECT_EQ(after.palette, before.palette);
    for (int row : {5, 6, 12, 13, 19, 20}) EXPECT_EQ(after.row(row), before.row(row)) << row;
    EXPECT_FALSE(fs::exists(folder.path("missing")));
}

// ---- Bad input

// Whatever a file holds, the open takes it as data: levels as stored, values that the
// palette refuses as error 5 for their own entry, and the file is left as it was.
TEST(ColourFilesBadInput, AnyFileContentIsDataOrAnError) {
    std::mt19937 random(20240601);
    const std::string yes_to_all = repeat("{YES}", 14);
    for (size_t length : {0, 1, 11, 12, 13, 35, 96, 179, 181, 400, 4096}) {
        FolderRun folder;
        Bytes content(length, '\0');
        for (char& byte : content) byte = static_cast<char>(random() & 0xFF);
        write_bytes(folder.path("noise.col"), content);

        const scenario::Run run = folder.run(to_editor + "{F2}noise.col{ENTER}" + yes_to_all + "{SNAP opened}");
        ASSERT_EQ(run.exit_status, 0) << length << dump_events(run);
        for (const std::string& error : errors_of(run))
            EXPECT_EQ(error, "error 5 Illegal function call box yes") << length;
        EXPECT_EQ(read_bytes(folder.path("noise.col")), content) << length;
        EXPECT_EQ(run.snap("opened").at(25, 17, 29), "Press F to select foreground.") << length;
    }
}

// Any typed name either saves to the one file it names inside the folder or ends in
// one of the file errors; nothing else in the folder changes.
TEST(ColourFilesBadInput, AnyTypedNameSavesToItsOwnFileOrFailsWithAFileError) {
    const std::set<std::string> file_errors = {"52", "53", "68", "70", "75", "76"};
    const std::string yes_to_all = repeat("{YES}", 16);
    const std::vector<std::string> names = {".", "..", "sub", "sub/", "sub\\", "nothere/x.col", "nothere\\x.col", "*", "a?b",
                                   "  spaced  ", "x:rel.col", "\xC3\x84.col", std::string(200, 'n'),
                                   "sub/../back.col", "cancel", "C.col", "\"quoted\""};
    for (const std::string& name : names) {
        FolderRun folder;
        fs::create_directory(folder.path("sub"));
        write_bytes(folder.path("sub/keep.col"), "keep");

        std::string typed;
        for (char c : name) typed += c == '{' ? "{{" : c == '}' ? "}}" : std::string(1, c);
        const scenario::Run run = folder.run(to_editor + "{F4}" + typed + "{ENTER}" + yes_to_all + "{SNAP after}");
        ASSERT_EQ(run.exit_status, 0) << name << dump_events(run);
        for (const std::string& error : errors_of(run)) {
            const std::string number = error.substr(6, error.find(' ', 6) - 6);
            EXPECT_TRUE(file_errors.count(number)) << name << ": " << error;
        }
        EXPECT_EQ(read_bytes(folder.path("sub/keep.col")), "keep") << name;

        // At most one new file, and when one came, it holds the boxes.
        std::vector<fs::path> made;
        for (const auto& entry : fs::recursive_directory_iterator(folder.dir.path))
            if (entry.is_regular_file() && entry.path() != folder.path("sub/keep.col")) made.push_back(entry.path());
        ASSERT_LE(made.size(), 1u) << name;
        if (!made.empty()) {
            EXPECT_TRUE(errors_of(run).empty()) << name << dump_events(run);
            EXPECT_EQ(read_bytes(made[0]), default_palette_file()) << name << " -> " << made[0];
        }
    }
}

// A link to a name that does not exist on one of the kernel's own file systems (the
// device folder is one): F4 and F2 show "Device unavailable" and make nothing there. A
// message-queue folder stands for such a file system, mounted in a child process with
// mounts of its own, whose files an open can make as it can in the device folder.
TEST(ColourFilesBadInput, LinkToANewNameInAKernelFolderIsRefusedAndMakesNothing) {
    FolderRun folder;
    const scenario::TempDir queues = scenario::make_temp_dir();
    fs::create_symlink(fs::path(queues.path) / "x.col", folder.path("probe.col"));

    enum Step { run_failed = 1, wrong_errors = 2, left_behind = 3 };
    const int status = isolated_child::run([&] {
        if (!isolated_child::private_mounts() || !isolated_child::mount_queue_folder(queues.path))
            return isolated_child::skipped;
        const std::string yes_to_all = repeat("{YES}", 15);
        const scenario::Run run =
            folder.run(to_editor + "{F4}probe.col{ENTER}" + yes_to_all + "{F2}probe.col{ENTER}" + yes_to_all);
        if (!fs::is_empty(queues.path)) return static_cast<int>(left_behind);
        if (run.exit_status != 0) return static_cast<int>(run_failed);
        // Each dialog: the refused opening, then its 14 record steps without a file.
        std::vector<std::string> expected;
        for (int dialog = 0; dialog < 2; ++dialog) {
            expected.push_back("error 68 Device unavailable box yes");
            expected.insert(expected.end(), 14, "error 52 Bad file name or number box yes");
        }
        if (errors_of(run) != expected) return static_cast<int>(wrong_errors);
        return 0;
    });
    if (status == isolated_child::skipped) GTEST_SKIP() << "cannot mount here";
    EXPECT_EQ(status, 0) << "1 the run failed, 2 wrong errors, 3 a file left behind, -1 signal";
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.dir.path)) names.insert(entry.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"probe.col"});
}

// Names whose road leads through the kernel's process folder to the runner's own open
// files, which are ordinary files in themselves: its script (file descriptor 3), its
// events.log (4) and its standard output (a file). Each dialog shows "Device
// unavailable" and touches none of them; a link to a new name in another folder still
// saves there.
TEST(ColourFilesBadInput, RoadsThroughTheProcessFolderAreRefusedAndWriteNothing) {
    const scenario::TempDir elsewhere = scenario::make_temp_dir();
    struct Case {
        std::string keys;
        std::string link;  // made in the working folder: name and content
        std::string content;
    };
    const std::vector<Case> cases = {
        {"{F4}log.col{ENTER}", "log.col", "/proc/self/fd/3"},
        {"{F2}log.col{ENTER}", "log.col", "/proc/self/fd/3"},
        {"{F4}fds\\3{ENTER}", "fds", "/proc/self/fd"},
        {"{F4}c:\\proc\\self\\fd\\4{ENTER}", "", ""},
        {"{F4}c:\\dev\\stdout{ENTER}", "", ""},
        {"{F2}c:\\proc\\self\\fd\\3{ENTER}", "", ""},
    };
    std::vector<std::string> refused = {"error 68 Device unavailable box yes"};
    refused.insert(refused.end(), 14, "error 52 Bad file name or number box yes");
    for (const Case& c : cases) {
        FolderRun folder;
        if (!c.link.empty()) fs::create_symlink(c.content, folder.path(c.link));
        const std::string script = to_editor + c.keys + repeat("{YES}", 15) + "{SNAP after}";
        const scenario::Run run = folder.run(script);
        EXPECT_EQ(run.exit_status, 0) << c.keys << dump_events(run);
        EXPECT_EQ(errors_of(run), refused) << c.keys << dump_events(run);
        EXPECT_EQ(read_bytes(run.script_path), script) << c.keys;
        EXPECT_EQ(run.standard_output, "") << c.keys;
        EXPECT_EQ(run.snap("after").at(25, 17, 29), "Press F to select foreground.") << c.keys;
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.dir.path)) names.insert(entry.path().filename());
        EXPECT_EQ(names, c.link.empty() ? std::set<std::string>{} : std::set<std::string>{c.link}) << c.keys;
    }

    FolderRun folder;
    fs::create_symlink(fs::path(elsewhere.path) / "made.col", folder.path("elsewhere.col"));
    const scenario::Run run = folder.run(to_editor + "{F4}elsewhere.col{ENTER}");
    EXPECT_TRUE(errors_of(run).empty()) << dump_events(run);
    EXPECT_EQ(read_bytes(fs::path(elsewhere.path) / "made.col"), default_palette_file());
    EXPECT_TRUE(fs::is_symlink(folder.path("elsewhere.col")));
}

// A typed name that ends with a separator names a folder, through links as well: the
// link's own text does not take the separator away. Nothing is written or made.
TEST(ColourFilesBadInput, FolderFormHoldsThroughLinks) {
    const Bytes stored = file_with_first_box(1, 2, 3);
    std::vector<std::string> not_a_folder = {"error 76 Path not found box yes"};
    not_a_folder.insert(not_a_folder.end(), 14, "error 52 Bad file name or number box yes");
    std::vector<std::string> cannot_be_made = {"error 70 Permission denied box yes"};
    cannot_be_made.insert(cannot_be_made.end(), 14, "error 52 Bad file name or number box yes");
    struct Case {
        std::string name;
        const std::vector<std::string>& errors;
    };
    const std::vector<Case> cases = {
        {"a.col\\", not_a_folder},   {"lf\\", not_a_folder},         {"lf/", not_a_folder},
        {"chain\\", not_a_folder},   {"new.col\\", cannot_be_made}, {"ld\\", cannot_be_made},
        {"ldc\\", cannot_be_made},
    };
    for (const std::string key : {"{F2}", "{F4}"}) {
        for (const Case& c : cases) {
            FolderRun folder;
            write_bytes(folder.path("a.col"), stored);
            fs::create_symlink("a.col", folder.path("lf"));
            fs::create_symlink("lf", folder.path("chain"));
            fs::create_symlink("new.col", folder.path("ld"));
            fs::create_symlink("ld", folder.path("ldc"));
            const std::string script = to_editor + key + c.name + "{ENTER}" + repeat("{YES}", 15);
            const scenario::Run run = folder.run(script);
            const std::string what = key + c.name;
            EXPECT_EQ(run.exit_status, 0) << what << dump_events(run);
            EXPECT_EQ(errors_of(run), c.errors) << what << dump_events(run);
            EXPECT_EQ(read_bytes(folder.path("a.col")), stored) << what;
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder.dir.path)) names.insert(entry.path().filename());
            EXPECT_EQ(names, (std::set<std::string>{"a.col", "lf", "chain", "ld", "ldc"})) << what;
        }
    }
}

// ---- A file that can only be read

using read_only_file::ReadOnlyFile;

TEST(ColourFilesSave, ReadOnlyFileIsRefusedAtEveryRecordAndLeftUnchanged) {
    FolderRun folder;
    Bytes content(200, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    const ReadOnlyFile locked(folder.path("locked.col"), content);
    if (!locked.ready) GTEST_SKIP() << "this file system cannot make a file read-only for root";

    const std::string yes_to_all = repeat("{YES}", 14);
    const scenario::Run run = folder.run(to_editor + "{F4}locked.col{ENTER}" + yes_to_all + "{F4}free.col{ENTER}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const std::vector<std::string> errors = errors_of(run);
    ASSERT_EQ(errors.size(), 14u) << dump_events(run);
    for (const std::string& error : errors) EXPECT_EQ(error, "error 75 Path/File access error box yes");
    EXPECT_EQ(read_bytes(locked.path), content);
    // File 1 was closed at the end of that save: the next one works.
    EXPECT_EQ(read_bytes(folder.path("free.col")), default_palette_file());
}

// ---- Names beyond ASCII

// The names of the files in a run's folder.
std::set<std::string> names_in(const FolderRun& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.dir.path)) names.insert(entry.path().filename());
    return names;
}

// The keys type code page 437 and the host spells names in UTF-8: "café.col" typed in
// the save dialog makes the file that other programs call café.col, and a host file
// "rosé.col" opens by typing its name.
TEST(ColourFilesNames, TypedCharactersBeyondAsciiAreTheHostsUtf8) {
    FolderRun folder;
    const Bytes rose = file_with_first_box(1, 2, 3);
    const std::string rose_name = "ros\xc3\xa9.col", cafe_name = "caf\xc3\xa9.col";
    write_bytes(folder.path(rose_name), rose);

    // The script is UTF-8 too: its "é" is the key of code page 437's byte 130.
    const scenario::Run run =
        folder.run(to_editor + "{F4}" + cafe_name + "{ENTER}{F2}" + rose_name + "{ENTER}{SNAP opened}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_TRUE(errors_of(run).empty()) << dump_events(run);
    EXPECT_EQ(read_bytes(folder.path(cafe_name)), default_palette_file());
    EXPECT_EQ(run.snap("opened").palette[2], static_cast<uint32_t>(value_of(1, 2, 3)));
    EXPECT_EQ(names_in(folder), (std::set<std::string>{cafe_name, rose_name}));
}

// Letters of both cases beyond ASCII: with café.col on disk, CAFÉ.COL typed in F2 opens
// it (no empty CAFÉ.COL is made, the boxes take its colours) and typed in F4 saves over
// it.
TEST(ColourFilesNames, AccentedCapitalsFindTheFileOfSmallLetters) {
    FolderRun folder;
    const Bytes cafe = file_with_first_box(1, 2, 3);
    const std::string cafe_name = "caf\xc3\xa9.col", typed = "CAF\xc3\x89.COL";
    write_bytes(folder.path(cafe_name), cafe);

    const scenario::Run opened = folder.run(to_editor + "{F2}" + typed + "{ENTER}{SNAP opened}");
    ASSERT_EQ(opened.exit_status, 0) << dump_events(opened);
    EXPECT_TRUE(errors_of(opened).empty()) << dump_events(opened);
    EXPECT_EQ(opened.snap("opened").palette[2], static_cast<uint32_t>(value_of(1, 2, 3)));
    EXPECT_EQ(opened.snap("opened").at(5, 6, 9), " 1  2  3 ");
    EXPECT_EQ(names_in(folder), std::set<std::string>{cafe_name});

    const scenario::Run saved = folder.run(to_editor + "{F4}" + typed + "{ENTER}");
    ASSERT_EQ(saved.exit_status, 0) << dump_events(saved);
    EXPECT_EQ(read_bytes(folder.path(cafe_name)), default_palette_file());
    EXPECT_EQ(names_in(folder), std::set<std::string>{cafe_name});
}

// Two files whose names differ only in the case of an accented letter: the one typed
// exactly opens, and a name that matches both only by case opens the first in byte order
// ("Café.col" before "cafÉ.col"), as for ASCII letters.
TEST(ColourFilesNames, OfTwoNamesByAccentedCaseTheExactOneWinsElseTheFirst) {
    FolderRun folder;
    const std::string first = "Caf\xc3\xa9.col", second = "caf\xc3\x89.col";
    write_bytes(folder.path(first), file_with_first_box(1, 2, 3));
    write_bytes(folder.path(second), file_with_first_box(4, 5, 6));

    const scenario::Run run = folder.run(to_editor + "{F2}" + second + "{ENTER}{SNAP exact}{F2}CAF\xc3\x89.COL{ENTER}" +
                                         "{SNAP by_case}{F2}caf\xc3\xa9.col{ENTER}{SNAP small}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_TRUE(errors_of(run).empty()) << dump_events(run);
    EXPECT_EQ(run.snap("exact").palette[2], static_cast<uint32_t>(value_of(4, 5, 6)));
    EXPECT_EQ(run.snap("by_case").palette[2], static_cast<uint32_t>(value_of(1, 2, 3)));
    EXPECT_EQ(run.snap("small").palette[2], static_cast<uint32_t>(value_of(1, 2, 3)));
    EXPECT_EQ(names_in(folder), (std::set<std::string>{first, second}));
}

// ---- A save that the file system stops part-way

// Under a file-size limit of 100 bytes record 9 (bytes 96 to 107) can be written only in
// part: the program does not end by SIGXFSZ, each record from 9 on fails with error 75,
// and every record is wholly new (2 to 8) or wholly old (9 to 15). A new file is cut back
// to the whole records written. No snapshot fits under the limit, so the files and the
// first events tell.
TEST(ColourFilesSave, FileSizeLimitLeavesEveryRecordWhole) {
    for (const size_t length : {size_t{180}, size_t{0}}) {
        SCOPED_TRACE(length);
        FolderRun folder;
        Bytes before(length, '\0');
        for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<char>(0xA0 + i % 37);
        if (length) write_bytes(folder.path("limit.col"), before);

        scenario::Options options;
        options.cwd = folder.dir.path;
        options.file_size_limit = 100;
        const scenario::Run run =
            scenario::run_script(to_editor + "{F4}limit.col{ENTER}" + repeat("{YES}", 7), options);
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        const std::vector<std::string> errors = errors_of(run);
        ASSERT_FALSE(errors.empty()) << dump_events(run);
        EXPECT_EQ(errors[0], "error 75 Path/File access error box yes");

        Bytes expected = default_palette_file().substr(0, 96);
        if (length) {
            expected.replace(0, 12, before.substr(0, 12));
            expected += before.substr(96);
        }
        EXPECT_EQ(read_bytes(folder.path("limit.col")), expected);
    }
}

// A file of mode 222, which may be written but not read, saved over under the same
// limit: its old bytes cannot be read back to undo a part-way write, so record 9 must be
// refused before a byte of it is written. The program runs without root's right to read
// past permission bits, as an ordinary user's would.
TEST(ColourFilesSave, FileSizeLimitLeavesEveryRecordWholeInAWriteOnlyFile) {
    FolderRun folder;
    const fs::path file = folder.path("limit.col");
    Bytes before(180, '\0');
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<char>(0xA0 + i % 37);
    write_bytes(file, before);
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);

    enum Step { readable = 1, run_failed = 2, wrong_error = 3 };
    const int status = isolated_child::run([&] {
        if (!isolated_child::give_up_access_override()) return isolated_child::skipped;
        if (::open(file.c_str(), O_RDONLY) >= 0) return static_cast<int>(readable);
        scenario::Options options;
        options.cwd = folder.dir.path;
        options.file_size_limit = 100;
        const scenario::Run run =
            scenario::run_script(to_editor + "{F4}limit.col{ENTER}" + repeat("{YES}", 7), options);
        if (run.exit_status != 0) return static_cast<int>(run_failed);
        const std::vector<std::string> errors = errors_of(run);
        if (errors.empty() || errors[0] != "error 75 Path/File access error box yes")
            return static_cast<int>(wrong_error);
        return 0;
    });
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    if (status == isolated_child::skipped)
        GTEST_SKIP() << "cannot give up the right to read past permission bits";
    ASSERT_EQ(status, 0) << "1 the file could be read, 2 the run failed, 3 wrong error, -1 signal";

    // Records 2 to 8 new, 9 to 15 and the first 12 bytes old.
    Bytes expected = before;
    expected.replace(12, 84, default_palette_file().substr(12, 84));
    EXPECT_EQ(read_bytes(file), expected);
}

// ---- A dialog abandoned by the planner's error fallback

// Feeds typed keys to the runtime and answers Yes to every unhandled-error box.
class TypedKeys : public platform::Frontend {
public:
    void type(const std::string& text) {
        for (char c : text) keys_.push_back({std::string(1, c), 0});
        keys_.push_back({"\r", 0});
    }
    std::vector<int> boxed;  // the numbers shown in the unhandled-error box

    void wait_for_input(platform::Runtime& runtime, const platform::PlannerWait&) override {
        if (keys_.empty()) throw platform::ProgramEnded{0};
        runtime.keyboard().press(keys_.front());
        keys_.pop_front();
    }
    void timer_polled(platform::Runtime&) override { clock_ += 0.01; }
    double clock_seconds() override { return clock_; }
    bool ask_continue(const platform::ErrorReport& report) override {
        boxed.push_back(report.number);
        return true;
    }
    void beep() override {}
    void print_page(const std::vector<std::string>&) override {}

private:
    std::deque<platform::KeyPress> keys_;
    double clock_ = 43200;
};

// The error fallback abandons a save whose file would not take a record, with file 1
// open. The dialog closes it on the way out, so the next save opens its own file.
TEST(ColourFilesFallback, AbandonedDialogLeavesNoFileOpen) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    const fs::path locked_path = fs::path(dir.path) / "locked.col";
    const ReadOnlyFile locked(locked_path, Bytes(24, '\x11'));
    if (!locked.ready) GTEST_SKIP() << "this file system cannot make a file read-only for root";

    TypedKeys keys;
    platform::Runtime runtime(keys);
    planner::Planner planner(runtime);
    runtime.set_screen_mode(12);
    // As the planner's fallback does: switch the handler off and go to the redisplay.
    std::vector<int> handled;
    runtime.set_error_handler([&] {
        handled.push_back(runtime.get_error_number());
        runtime.arm_error_handler(false);
        planner::go_to(planner::Entry::redisplay_all);
    });
    runtime.arm_error_handler(true);

    keys.type(locked_path.string());
    EXPECT_THROW(planner.save_dialog(), planner::Transfer);
    EXPECT_EQ(handled, std::vector<int>{75});
    EXPECT_EQ(read_bytes(locked_path), Bytes(24, '\x11'));

    const fs::path free_path = fs::path(dir.path) / "free.col";
    keys.type(free_path.string());
    planner.save_dialog();
    EXPECT_TRUE(keys.boxed.empty()) << "first error in the box: " << keys.boxed.front();
    EXPECT_EQ(read_bytes(free_path), Bytes(180, '\0'));
}

// The same through the whole program: the directory view arms the planner's handler,
// whose fallback then abandons a save refused at its first record, and an open whose
// folder does not exist. Afterwards the boxes are as they were and a save works.
TEST(ColourFilesFallback, ArmedHandlerAbandonsDialogsAndLaterSavesWork) {
    FolderRun folder;
    const ReadOnlyFile locked(folder.path("locked.col"), Bytes(2, '\x11'));
    if (!locked.ready) GTEST_SKIP() << "this file system cannot make a file read-only for root";

    const std::string arm = "MDC{ENTER}";
    const scenario::Run run = folder.run(to_editor + "{SNAP start}" + arm + "{F4}locked.col{ENTER}{SNAP fallback} " +
                                         arm + "{F2}missing/x.col{ENTER} {SNAP editor}{F4}free.col{ENTER}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const std::vector<std::string> expected = {
        "error 75 Path/File access error handled",
        "error 76 Path not found handled",
        "error 52 Bad file name or number handled",
    };
    EXPECT_EQ(errors_of(run), expected) << dump_events(run);
    EXPECT_EQ(run.snap("fallback").at(26, 20, 35), "Press spacebar to return to program");
    EXPECT_EQ(read_bytes(locked.path), Bytes(2, '\x11'));

    const scenario::Snapshot start = run.snap("start");
    const scenario::Snapshot editor = run.snap("editor");
    EXPECT_EQ(editor.palette, start.palette);
    for (int row : {5, 6, 12, 13, 19, 20}) EXPECT_EQ(editor.row(row), start.row(row)) << row;
    EXPECT_EQ(read_bytes(folder.path("free.col")), default_palette_file());
}

// What a dialog leaves for the routine it interrupted: the foreground attribute 1,
// the cursor at column 1 of row 13 after a save or a cancel, loop_index 16 after its
// record loops (untouched by a cancel), and box_save holding the pixels that were
// under the dialog. A level that does not fit a 16-bit field is an overflow of its
// own step: two such levels give two errors.
TEST(ColourFilesState, DialogsLeaveTheStateTheInterruptedRoutineSees) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    const fs::path file = fs::path(dir.path) / "state.col";
    enum class Dialog { save, cancel, open };
    for (const Dialog dialog : {Dialog::save, Dialog::cancel, Dialog::open}) {
        SCOPED_TRACE(static_cast<int>(dialog));
        TypedKeys keys;
        platform::Runtime runtime(keys);
        planner::Planner planner(runtime);
        runtime.set_screen_mode(12);
        // Something under the dialog's rectangle, and a routine drawing in attribute 7.
        runtime.draw_line(150, 150, 300, 200, 9, platform::Shape::filled_box);
        runtime.draw_line(167, 126, 473, 126, 3);
        runtime.set_color(7);
        runtime.locate_cursor(3, 40);
        planner.loop_index = 5;
        planner.blue_level[2] = 40000;
        planner.green_level[2] = -40000;
        platform::ImageBuffer under{};
        runtime.graphics_get(167, 126, 473, 264, under);

        keys.type(dialog == Dialog::cancel ? "c" : file.string());
        if (dialog == Dialog::open)
            planner.open_dialog();
        else
            planner.save_dialog();

        EXPECT_EQ(runtime.screen().foreground(), 1);
        EXPECT_EQ(planner.box_save, under);
        EXPECT_EQ(planner.loop_index, dialog == Dialog::cancel ? 5 : 16);
        if (dialog != Dialog::open) {
            EXPECT_EQ(runtime.screen().cursor_row(), 13);
            EXPECT_EQ(runtime.screen().cursor_column(), 1);
        } else {
            EXPECT_EQ(planner.slot, 20);  // the open ends as the editor's full redisplay
        }
        const std::vector<int> overflows =
            dialog == Dialog::save ? std::vector<int>{6, 6} : std::vector<int>{};
        EXPECT_EQ(keys.boxed, overflows);
    }
    // The save left both fields at 0, as the write buffer held them.
    const Bytes saved = read_bytes(file);
    ASSERT_EQ(saved.size(), 180u);
    EXPECT_EQ(saved.substr(12, 6), Bytes(6, '\0'));
}

// ---- A close during a save

// The window is closed right as an unhandled-error box is answered: a close that comes
// in the middle of a save.
class CloseAtTheBox : public TypedKeys {
public:
    platform::Runtime* runtime = nullptr;
    bool answer = true;
    bool ask_continue(const platform::ErrorReport& report) override {
        TypedKeys::ask_continue(report);
        runtime->request_close();
        return answer;
    }
};

// A close that comes once the save has begun waits for its last record and the file's
// closing; the program then ends at the next step. Here it comes with the box of an
// overflow in box 1's blue level, on the save's first record. Answered Yes, the save
// goes on and writes every record over the old file; answered No, the program ends
// there, as N does, and the file is as it was.
TEST(ColourFilesClose, CloseDuringTheSaveWaitsForItsLastRecord) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const scenario::TempDir dir = scenario::make_temp_dir();
        const fs::path file = fs::path(dir.path) / "pal1";
        const Bytes old(180, '\xA5');
        write_bytes(file, old);

        CloseAtTheBox keys;
        platform::Runtime runtime(keys);
        keys.runtime = &runtime;
        keys.answer = yes;
        planner::Planner planner(runtime);
        runtime.set_screen_mode(12);
        Bytes expected = old;
        for (int box = 1; box <= 14; ++box) {
            const Box& b = editor_defaults[box - 1];
            planner.red_level[box + 1] = static_cast<float>(b.red);
            planner.green_level[box + 1] = static_cast<float>(b.green);
            planner.blue_level[box + 1] = static_cast<float>(b.blue);
            planner.palette_value[box + 1] = b.value;
            // The overflowing field keeps the 0 that the write buffer holds.
            put_record(expected, box + 1, b.red, b.green, box == 1 ? 0 : b.blue, b.value);
        }
        planner.blue_level[2] = 40000;

        keys.type(file.string());
        if (yes) {
            EXPECT_NO_THROW(planner.save_dialog());
            EXPECT_EQ(read_bytes(file), expected);
            EXPECT_THROW(runtime.step(), platform::ProgramEnded);
        } else {
            EXPECT_THROW(planner.save_dialog(), platform::ProgramEnded);
            EXPECT_EQ(read_bytes(file), old);
        }
        EXPECT_EQ(keys.boxed, std::vector<int>{6});
    }
}

}  // namespace
