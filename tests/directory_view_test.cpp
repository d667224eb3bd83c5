// The directory view (key D of the pop-up menu), through the real planner on the
// headless runtime, listing a small fixture folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/editor_expect.h"
#include "tests/scenario.h"

namespace {

namespace fs = std::filesystem;

// Any key ends the title's key wait; S on help page 1 starts the editor. The up arrow
// then lights the background one step (red 32), so that the grey of the listing shows.
const std::string to_editor = "xS{UP}";
constexpr uint32_t editor_background = 2039583 + 1;
constexpr uint32_t listing_grey = 2039583;
const std::string closing_prompt = "Press spacebar to return to program";

using scenario::dump_events;
using scenario::errors_of;
using scenario::first_difference;

// A folder with two colour files, a text file and a sub-folder holding one more file.
struct Fixture {
    scenario::TempDir dir = scenario::make_temp_dir();
    Fixture() {
        for (const char* name : {"blues.col", "reds.col", "notes.txt"})
            std::ofstream(fs::path(dir.path) / name);
        fs::create_directory(fs::path(dir.path) / "sub");
        std::ofstream(fs::path(dir.path) / "sub" / "deep.col");
    }
    scenario::Run run(const std::string& script) const {
        scenario::Options options;
        options.cwd = dir.path;
        return scenario::run_script(script, options);
    }
};

// The editor comes back rebuilt in full, with its own background colour again.
void expect_editor_back(const scenario::Run& run) {
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot after = run.snap("after");
    EXPECT_EQ(first_difference(before, after), "");
    EXPECT_EQ(after.palette, before.palette);
    EXPECT_EQ(after.palette[0], editor_background);
}

TEST(DirectoryViewPrompt, AsksForAPathOnGreyInAFramedBox) {
    const Fixture fixture;
    const scenario::Run run = fixture.run(to_editor + "MD{SNAP prompt}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot prompt = run.snap("prompt");
    editor_expect::text_at(prompt, 10, 24, "Enter drive and path:", '1');
    editor_expect::text_at(prompt, 12, 27, "example -  c:\\colors\\blues\\", '1');
    editor_expect::text_at(prompt, 14, 24, "? ", '1');
    editor_expect::text_at(prompt, 16, 24, "(Press C (& enter) to cancel)", '1');
    EXPECT_EQ(prompt.at(14, 26, 30), std::string(30, ' '));
    for (auto [x, y] : {std::pair{167, 126}, {473, 126}, {167, 264}, {473, 264}})
        EXPECT_EQ(prompt.pixel(x, y), 1) << x << ", " << y;
    EXPECT_EQ(prompt.pixel(168, 127), 0);
    EXPECT_EQ(prompt.palette[0], listing_grey);
}

// The listing: the current folder's line, the matching entries, the free bytes, and
// the closing prompt; any key brings the editor back.
TEST(DirectoryViewListing, ListsWhatThePathMatches) {
    struct Case {
        std::string path;
        std::vector<std::string> listed;
        std::vector<std::string> not_listed;
    };
    const Case cases[] = {
        {"*.col", {"BLUES   .COL      ", "REDS    .COL      "}, {"NOTES", "SUB", "DEEP"}},
        {"sub\\", {"DEEP    .COL      "}, {"BLUES", "NOTES"}},
        {"sub", {"SUB         <DIR> "}, {"DEEP", "BLUES"}},
    };
    const Fixture fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const scenario::Run run =
            fixture.run(to_editor + "{SNAP before}MD" + c.path + "{ENTER}{SNAP listing}{SPACE}{SNAP after}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        EXPECT_TRUE(errors_of(run).empty()) << dump_events(run);
        const scenario::Snapshot listing = run.snap("listing");
        EXPECT_NE(listing.row(1).find_first_not_of(' '), std::string::npos) << "no current folder line";
        for (const std::string& item : c.listed)
            EXPECT_NE(listing.row(2).find(item), std::string::npos) << item;
        for (const std::string& name : c.not_listed)
            for (int row = 2; row <= 30; ++row)
                EXPECT_EQ(listing.row(row).find(name), std::string::npos) << name;
        EXPECT_EQ(listing.at(3, 1, 1), " ");
        EXPECT_NE(listing.row(3).find(" Bytes free"), std::string::npos) << listing.row(3);
        editor_expect::text_at(listing, 26, 20, closing_prompt, '1');
        EXPECT_EQ(listing.palette[0], listing_grey);
        expect_editor_back(run);
    }
}

// A path that matches nothing: the handler, armed by this very view, reports it at
// row 14, column 20, and the closing prompt follows.
TEST(DirectoryViewListing, NothingMatchingIsReportedAndThePromptFollows) {
    const Fixture fixture;
    const scenario::Run run =
        fixture.run(to_editor + "{SNAP before}MDnowhere\\nothing.xyz{ENTER}{SNAP listing}q{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(errors_of(run), std::vector<std::string>{"error 53 File not found handled"});
    const scenario::Snapshot listing = run.snap("listing");
    EXPECT_NE(listing.row(1).find_first_not_of(' '), std::string::npos) << "no current folder line";
    for (int row = 2; row <= 30; ++row) {
        if (row == 14) {
            editor_expect::text_at(listing, 14, 20, "The file does not exist", '1');
            EXPECT_EQ(listing.at(14, 1, 19), std::string(19, ' '));
        } else if (row == 26) {
            editor_expect::text_at(listing, 26, 20, closing_prompt, '1');
        } else {
            EXPECT_EQ(listing.row(row), std::string(80, ' ')) << "row " << row;
        }
    }
    EXPECT_EQ(listing.palette[0], listing_grey);
    expect_editor_back(run);
}

// C, c and an empty line cancel without a listing; the handler is armed all the same,
// so the next failing save reports its error on the screen instead of in the box.
TEST(DirectoryViewCancel, CancelGoesBackToTheEditorAndArmsTheHandler) {
    const Fixture fixture;
    for (const std::string entry : {"C", "c", ""}) {
        SCOPED_TRACE("entry '" + entry + "'");
        const scenario::Run run = fixture.run(to_editor + "{SNAP before}MD" + entry +
                                              "{ENTER}{SNAP after}{F4}nowhere\\x.col{ENTER}{SNAP fallback}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        expect_editor_back(run);
        const std::vector<std::string> errors = errors_of(run);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], "error 76 Path not found handled");
        EXPECT_EQ(run.snap("fallback").at(26, 20, closing_prompt.size()), closing_prompt);
    }
}

// A listing longer than the screen scrolls; the closing prompt is printed over what
// stands in row 26 from column 20 on.
TEST(DirectoryViewListing, LongListingScrollsUnderTheClosingPrompt) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    for (int i = 1; i <= 130; ++i) std::ofstream(fs::path(dir.path) / ("f" + std::to_string(i) + ".col"));
    scenario::Options options;
    options.cwd = dir.path;
    const scenario::Run run = scenario::run_script(to_editor + "MD*.col{ENTER}{SNAP listing}", options);
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot listing = run.snap("listing");
    // 130 items, four to a row, with the folder line and the free bytes: 35 lines, so
    // six have scrolled off and the free bytes stand in row 28.
    EXPECT_EQ(listing.at(1, 1, 8), "F120    ");
    EXPECT_NE(listing.row(28).find(" Bytes free"), std::string::npos) << listing.row(28);
    EXPECT_EQ(listing.at(26, 1, 19), "F94     .COL      F");
    EXPECT_EQ(listing.at(26, 20, closing_prompt.size()), closing_prompt);
    EXPECT_EQ(listing.at(26, 55, 12), "F97     .COL");
}

}  // namespace
