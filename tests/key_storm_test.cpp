// Key storms: long seeded pseudo-random key scripts that wander through every screen of
// the planner (title, help, editor, box chooser, menu, Auto-shade, ready-made palettes,
// Scribora, grid, directory view, the file dialogs and the error boxes). Whatever the
// keys, a run must end by running out of keys or on an unanswered error box, never by a
// crash or a hang; every page it shows holds attributes 0 to 15 only; and it writes
// nothing outside its working folder.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/scenario.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t page_bytes = 640 * 480;

// The names the storm types into the open and save dialogs: short relative names only,
// among them the cancel answers, a name that differs from another only in case, and the
// folder made beforehand (opening a folder is an error).
const std::vector<std::string> dialog_names = {"pal1", "PAL1", "blues.003", "x", "Tones.col",
                                               "c",    "C",    "",          "sub", "a2345678.123"};

// A folder made in the working folder before the run, so listings and dialogs meet a
// folder entry too.
constexpr const char* premade_folder = "sub";

struct StormOptions {
    uint32_t seed = 1;
    int keys = 3000;
    int snap_every = 300;
};

// The key script of one storm, and the snapshot names it takes.
struct Storm {
    std::string script;
    std::vector<std::string> snaps;
    double clock = 43200;  // seconds since midnight at the start
};

Storm make_storm(const StormOptions& options) {
    // The raw output of mt19937 is fixed by the standard (the distributions are not),
    // so a seed gives the same storm with every standard library.
    std::mt19937 random(options.seed);
    auto chance = [&](double p) { return static_cast<double>(random()) < p * 4294967296.0; };
    auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };

    // How often an error box gets its answer differs from seed to seed: some storms
    // answer every box and run to the end, others sooner or later stop at a box.
    static const double yes_rates[] = {0.9, 0.97, 0.995, 1.0};
    const double yes_rate = yes_rates[options.seed % 4];

    static const std::string commands = "SFBMRTPGDCAI";
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::vector<std::string> arrows = {"{UP}", "{DOWN}", "{LEFT}", "{RIGHT}"};

    Storm storm;
    // Some storms start just before midnight, so every wait of the planner meets the
    // timer turning over to 0.
    if (options.seed % 3 == 0) storm.clock = 86399.5 - static_cast<double>(options.seed % 7);
    for (int key = 0; key < options.keys; ++key) {
        if (key % options.snap_every == 0) {
            storm.snaps.push_back("s" + std::to_string(key / options.snap_every));
            storm.script += "{SNAP " + storm.snaps.back() + "}";
        }
        const int roll = static_cast<int>(pick(100));
        if (roll < 33) {
            const char c = commands[pick(commands.size())];
            storm.script += chance(0.5) ? c : static_cast<char>(c - 'A' + 'a');
        } else if (roll < 45) {
            storm.script += static_cast<char>('0' + pick(10));
        } else if (roll < 47) {
            storm.script += "99";
        } else if (roll < 57) {
            storm.script += "{ENTER}";
        } else if (roll < 73) {
            // Now and then a long run of one arrow, to walk into every edge.
            const std::string arrow = arrows[pick(arrows.size())];
            storm.script += chance(0.08) ? scenario::repeat(arrow, 20 + static_cast<int>(pick(60))) : arrow;
        } else if (roll < 79) {
            const char c = letters[pick(letters.size())];
            storm.script += chance(0.5) ? c : static_cast<char>(c - 'A' + 'a');
        } else if (roll < 83) {
            // A dialog with a name typed into it. Should the dialog not come up at once
            // (a trap waits for the step boundary), the name goes to whatever reads keys.
            storm.script += chance(0.5) ? "{F2}" : "{F4}";
            storm.script += dialog_names[pick(dialog_names.size())] + "{ENTER}";
            // A dialog that fails to open its file meets one error for each record it
            // goes on to read or write.
            if (chance(yes_rate)) storm.script += scenario::repeat("{YES}", 48);
        } else if (roll < 85) {
            storm.script += "{F5}";
        } else if (roll < 89) {
            storm.script += "{BKSP}";
        } else if (roll < 94) {
            storm.script += "{ESC}";
        } else if (roll < 96) {
            storm.script += "{HOME}";
        } else if (roll < 98) {
            storm.script += "{F2}{F4}{F5}";
        } else if (chance(0.9)) {
            // Numbers out of every range, for whatever input reads them.
            static const std::vector<std::string> numbers = {"-1", "65536", "1E38", "1E39", ".5",
                                                              "-32769", "999999999", "&HFFFF", "2.5"};
            storm.script += numbers[pick(numbers.size())];
        } else {
            // A line longer than any input takes.
            storm.script += scenario::repeat("9", 300);
        }
        if (chance(yes_rate)) storm.script += "{YES}{YES}";
    }
    storm.snaps.push_back("last");
    storm.script += "{SNAP last}{F1}{ENTER}";
    return storm;
}

bool is_typed_name(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '&') return false;
    return true;
}

// Files the runner itself writes into its output folder.
bool is_runner_output(const std::string& name, const std::set<std::string>& snap_stems) {
    if (name == "events.log") return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string stem = name.substr(0, dot);
    const std::string extension = name.substr(dot + 1);
    if (snap_stems.count(stem))
        return extension == "txt" || extension == "pal" || extension == "page" || extension == "png";
    if (stem.rfind("print-", 0) == 0 && stem.size() > 6 &&
        stem.find_first_not_of("0123456789", 6) == std::string::npos)
        return extension == "txt" || extension == "png";
    return false;
}

// Runs one storm in a fresh working folder and checks the run as a whole.
void check_storm(const std::string& script, const std::vector<std::string>& snaps, double clock) {
    // The working folder sits alone inside a folder of its own, so a file written next
    // to it (a name that climbs out) shows up there.
    const scenario::TempDir root = scenario::make_temp_dir();
    const fs::path cwd = fs::path(root.path) / "cwd";
    fs::create_directory(cwd);
    fs::create_directory(cwd / premade_folder);

    scenario::Options options;
    options.cwd = cwd.string();
    options.clock = clock;
    options.timeout_seconds = 240;
    const scenario::Run run = scenario::run_script(script, options);

    // 0: the script ran out or the program ended; 3: an error box nobody answered.
    ASSERT_TRUE(run.exit_status == 0 || run.exit_status == 3)
        << "exit status " << run.exit_status << "\n"
        << scenario::dump_events(run);
    EXPECT_EQ(run.error_output.find("Sanitizer"), std::string::npos) << run.error_output;
    EXPECT_EQ(run.error_output.find("runtime error"), std::string::npos) << run.error_output;

    int snaps_taken = 0;
    for (const std::string& name : snaps) {
        if (!run.has_file(name + ".page")) continue;
        ++snaps_taken;
        const std::string page = run.file(name + ".page");
        ASSERT_EQ(page.size(), page_bytes) << name;
        for (size_t i = 0; i < page.size(); ++i)
            ASSERT_LT(static_cast<uint8_t>(page[i]), 16) << name << " at x=" << i % 640 << " y=" << i / 640;
    }
    EXPECT_GE(snaps_taken, 1) << scenario::dump_events(run);

    const std::set<std::string> snap_stems(snaps.begin(), snaps.end());
    for (const fs::directory_entry& entry : fs::directory_iterator(run.out_dir))
        EXPECT_TRUE(entry.is_regular_file() && is_runner_output(entry.path().filename().string(), snap_stems))
            << "unexpected output " << entry.path();

    for (const fs::directory_entry& entry : fs::directory_iterator(root.path))
        EXPECT_EQ(entry.path().filename(), "cwd") << "written outside the working folder: " << entry.path();
    for (const fs::directory_entry& entry : fs::directory_iterator(cwd)) {
        const std::string name = entry.path().filename().string();
        if (name == premade_folder) {
            EXPECT_TRUE(entry.is_directory()) << entry.path();
            EXPECT_TRUE(fs::is_empty(entry.path())) << "written into " << entry.path();
            continue;
        }
        EXPECT_TRUE(entry.is_regular_file() && is_typed_name(name)) << "unexpected file " << entry.path();
    }
}

class KeyStormTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(KeyStormTest, WandersEveryScreenWithoutFault) {
    const Storm storm = make_storm({GetParam()});
    check_storm(storm.script, storm.snaps, storm.clock);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStormTest, ::testing::Range<uint32_t>(1, 17));

}  // namespace
