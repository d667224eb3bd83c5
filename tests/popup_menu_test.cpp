// The pop-up menu (key M of the editor) and the printout, through the real planner on
// the headless runtime.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/editor_expect.h"
#include "tests/scenario.h"

namespace {

// Any key ends the title's key wait; S on help page 1 starts the editor.
const std::string to_editor = "xS";

using scenario::dump_events;
using scenario::first_difference;

// The events of a run that are neither printed pages nor its end.
std::vector<std::string> other_events(const scenario::Run& run) {
    std::vector<std::string> events;
    for (const std::string& event : run.events)
        if (event != "end" && event.rfind("print page ", 0) != 0) events.push_back(event);
    return events;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

struct MenuText {
    int row;
    std::string text;
};

const MenuText menu_entries[] = {
    {10, "Print out current palette data:  P"}, {11, "Display planning grid:           G"},
    {13, "READY MADE PALETTES:             R"}, {14, "View directories:                D"},
    {16, "Close menu box:                  C"},
};

void expect_menu_box(const scenario::Snapshot& snap) {
    for (const MenuText& entry : menu_entries) editor_expect::text_at(snap, entry.row, 24, entry.text, '1');
    // Inside the frame every other cell is blank, rows 12 and 15 among them.
    for (int row : {9, 12, 15}) EXPECT_EQ(snap.at(row, 22, 38), std::string(38, ' ')) << "row " << row;
    // The outline in attribute 1 on the rectangle's edge, the inside cleared.
    for (auto [x, y] : {std::pair{167, 126}, {473, 126}, {167, 264}, {473, 264}, {300, 126}, {167, 200}})
        EXPECT_EQ(snap.pixel(x, y), 1) << x << ", " << y;
    for (auto [x, y] : {std::pair{168, 127}, {472, 263}, {300, 180}, {200, 140}, {400, 230}})
        EXPECT_EQ(snap.pixel(x, y), 0) << x << ", " << y;
}

// A printout line: each number with a leading and a trailing blank, in print zones that
// begin at columns 1, 15, 29, 43 and 57; the page pads every line to 80 columns.
std::string box_line(std::initializer_list<const char*> numbers) {
    std::string line;
    for (const char* number : numbers) {
        if (!line.empty()) line.resize((line.size() / 14 + 1) * 14, ' ');
        line += std::string(" ") + number + " ";
    }
    line.resize(80, ' ');
    return line;
}

// The 19 lines of the printout of the editor's starting palette.
std::vector<std::string> default_printout() {
    std::string header = " Color        red           green         blue            code";
    header.resize(80, ' ');
    const std::string empty(80, ' ');
    return {
        empty,
        header,
        empty,
        box_line({"1", "36", "49", "25", "1650980"}),
        box_line({"2", "63", "55", "34", "2242367"}),
        box_line({"3", "0", "27", "7", "465664"}),
        box_line({"4", "59", "47", "0", "12091"}),
        box_line({"5", "38", "30", "15", "990758"}),
        empty,
        box_line({"6", "34", "51", "46", "3027746"}),
        box_line({"7", "63", "45", "32", "2108735"}),
        box_line({"8", "0", "31", "30", "1974016"}),
        box_line({"9", "47", "27", "0", "6959"}),
        box_line({"10", "32", "15", "0", "3872"}),
        empty,
        box_line({"11", "37", "45", "53", "3484965"}),
        box_line({"12", "54", "30", "28", "1842742"}),
        box_line({"13", "0", "0", "38", "2490368"}),
        box_line({"14", "38", "0", "0", "38"}),
    };
}

TEST(PopupMenuBox, ShowsFiveEntriesAndIsTakenOffExactly) {
    const scenario::Run run = scenario::run_script(to_editor + "{SNAP before}M{SNAP menu}C{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot menu = run.snap("menu");
    const scenario::Snapshot after = run.snap("after");
    expect_menu_box(menu);
    // Outside the rectangle nothing changed while the box stood.
    EXPECT_EQ(menu.pixel(166, 126), before.pixel(166, 126));
    EXPECT_EQ(menu.pixel(474, 264), before.pixel(474, 264));
    EXPECT_EQ(menu.row(27), before.row(27));
    EXPECT_EQ(first_difference(before, after), "");
    EXPECT_EQ(after.palette, before.palette);
    EXPECT_TRUE(other_events(run).empty()) << dump_events(run);
}

TEST(PopupMenuPrintout, NineteenLinesInPrintZonesAndTheScreenUnchanged) {
    const scenario::Run run = scenario::run_script(to_editor + "{SNAP before}M{SNAP menu}P{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const std::vector<std::string> page = lines_of(run.file("print-1.txt"));
    ASSERT_EQ(page.size(), 60u) << run.file("print-1.txt");
    const std::vector<std::string> expected = default_printout();
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(page[i], expected[i]) << "line " << i + 1;
    for (size_t i = expected.size(); i < page.size(); ++i) EXPECT_EQ(page[i], std::string(80, ' ')) << i + 1;
    // Box 1: digits in columns 2, 16-17, 30-31, 44-45 and 58-64; header words at 2, 15, 29, 43, 59.
    EXPECT_EQ(page[3].substr(1, 1), "1");
    EXPECT_EQ(page[3].substr(15, 2), "36");
    EXPECT_EQ(page[3].substr(29, 2), "49");
    EXPECT_EQ(page[3].substr(43, 2), "25");
    EXPECT_EQ(page[3].substr(57, 7), "1650980");
    EXPECT_EQ(page[1].substr(1, 5), "Color");
    EXPECT_EQ(page[1].substr(14, 3), "red");
    EXPECT_EQ(page[1].substr(28, 5), "green");
    EXPECT_EQ(page[1].substr(42, 4), "blue");
    EXPECT_EQ(page[1].substr(58, 4), "code");

    EXPECT_EQ(first_difference(run.snap("before"), run.snap("after")), "");
    EXPECT_EQ(other_events(run), std::vector<std::string>{}) << dump_events(run);
}

// The printout counts the boxes in the selected slot and leaves box 13 selected: the
// next up arrow steps box 13's red, not the background's.
TEST(PopupMenuPrintout, LeavesBoxThirteenSelected) {
    const scenario::Run run = scenario::run_script(to_editor + "{SNAP before}Mp{UP}{SNAP stepped}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot stepped = run.snap("stepped");
    EXPECT_EQ(stepped.palette[14], 2490368u + 1);
    EXPECT_EQ(stepped.palette[0], before.palette[0]);
    EXPECT_EQ(stepped.at(19, 35, 9), " 1  0  38");
}

// Printouts within ten seconds share a page of 60 lines; the fourth runs over.
TEST(PopupMenuPrintout, FourPrintoutsFillOnePageAndRunOntoTheNext) {
    const scenario::Run run = scenario::run_script(to_editor + "MPMPMPMP");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const std::vector<std::string> expected = default_printout();
    const std::vector<std::string> first = lines_of(run.file("print-1.txt"));
    const std::vector<std::string> second = lines_of(run.file("print-2.txt"));
    ASSERT_EQ(first.size(), 60u);
    ASSERT_EQ(second.size(), 60u);
    for (size_t i = 0; i < 60; ++i) EXPECT_EQ(first[i], expected[i % 19]) << "page 1, line " << i + 1;
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(second[i], expected[i + 3]) << "page 2, line " << i + 1;
    EXPECT_EQ(second[16], std::string(80, ' '));
    EXPECT_FALSE(run.has_file("print-3.txt"));
}

// A key that is no command of the menu closes it and goes on through the editor's chain.
TEST(PopupMenuKeys, OtherKeysCloseTheMenuAndActInTheEditor) {
    struct Case {
        std::string keys;
        uint32_t background;  // palette entry 0 afterwards
        std::string background_levels;
    };
    const Case cases[] = {
        {"C", 2039583, "31  31  31"},    {"c", 2039583, "31  31  31"},      {"x", 2039583, "31  31  31"},
        {"5", 2039583, "31  31  31"},    {"{HOME}", 2039583, "31  31  31"}, {"{DOWN}", 2039582, "30  31  31"},
        {"{UP}", 2039584, "32  31  31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const scenario::Run run =
            scenario::run_script(to_editor + "{SNAP before}M" + c.keys + "{SNAP after}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        const scenario::Snapshot before = run.snap("before");
        const scenario::Snapshot after = run.snap("after");
        EXPECT_EQ(after.palette[0], c.background);
        EXPECT_EQ(after.at(27, 3, 10), c.background_levels);
        EXPECT_EQ(after.row(10), before.row(10));
        EXPECT_EQ(after.row(16), before.row(16));
        if (c.background == 2039583) {
            EXPECT_EQ(first_difference(before, after), "");
        }
        EXPECT_TRUE(other_events(run).empty()) << dump_events(run);
    }
}

TEST(PopupMenuKeys, ClosingWithSOrTGoesOnToAutoShadeOrScribora) {
    for (const std::string key : {"S", "s"}) {
        const scenario::Run run = scenario::run_script(to_editor + "M" + key + "{SNAP shade}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        EXPECT_EQ(run.snap("shade").at(23, 5, 35), "Set box 1 only, as middle value : Q") << key;
    }
    for (const std::string key : {"T", "t"}) {
        const scenario::Run run = scenario::run_script(to_editor + "M" + key + "{SNAP scribora}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        EXPECT_NE(run.snap("scribora").at(10, 24, 34), "Print out current palette data:  P") << key;
    }
}

// G, R and D lead to their tools, each of which ends in the editor rebuilt in full.
// The blanks and Enter end the tools' own waits (and do nothing in the editor).
TEST(PopupMenuKeys, ToolKeysLeadBackToTheEditor) {
    for (const std::string keys : {"G  ", "g  ", "R{ENTER}", "r{ENTER}", "DC{ENTER}", "dc{ENTER}"}) {
        SCOPED_TRACE(keys);
        const scenario::Run run = scenario::run_script(to_editor + "{SNAP before}M" + keys + "{SNAP after}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        const scenario::Snapshot before = run.snap("before");
        const scenario::Snapshot after = run.snap("after");
        EXPECT_EQ(first_difference(before, after), "");
        EXPECT_EQ(after.palette, before.palette);
        EXPECT_TRUE(other_events(run).empty()) << dump_events(run);
    }
}

// A grid whose end the editor has not acted on leaves grid_shown set: here a save that
// fails at the grid's key wait takes the error fallback, which goes back to the editor
// without passing the key chain's grid test. The next menu then leads to the grid for
// P, C and any other key once its box has closed, while D still leads to the directory
// view.
TEST(PopupMenuKeys, GridNotYetActedOnLeadsEveryOtherKeyToTheGrid) {
    struct Case {
        std::string key;
        int row;  // where the page after the menu shows `text`
        int column;
        std::string text;
        char attribute;
        bool printed;
    };
    const Case cases[] = {
        {"C", 5, 1, "     The following screen displays a screen 12 planning grid.", '2', false},
        {"x", 5, 1, "     The following screen displays a screen 12 planning grid.", '2', false},
        {"p", 5, 1, "     The following screen displays a screen 12 planning grid.", '2', true},
        {"d", 10, 24, "Enter drive and path:", '1', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const scenario::TempDir dir = scenario::make_temp_dir();
        scenario::Options options;
        options.cwd = dir.path;
        const std::string arm_handler = "MDC{ENTER}";
        const std::string failed_save_at_the_grid = "MG {F4}nowhere\\x.col{ENTER}{SNAP fallback}{SPACE}";
        const std::string script = to_editor + "{SNAP before}" + arm_handler + failed_save_at_the_grid +
                                   "{SNAP editor}M" + c.key + "{SNAP next}";
        const scenario::Run run = scenario::run_script(script, options);
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        EXPECT_EQ(run.snap("fallback").at(26, 20, 35), "Press spacebar to return to program");
        const scenario::Snapshot before = run.snap("before");
        const scenario::Snapshot editor = run.snap("editor");
        EXPECT_EQ(first_difference(before, editor), "");
        EXPECT_EQ(editor.palette, before.palette);
        editor_expect::text_at(run.snap("next"), c.row, c.column, c.text, c.attribute);
        EXPECT_EQ(run.has_file("print-1.txt"), c.printed);
    }
}

// A dialog opened by its function key while the menu waits keeps the menu box as the
// image it puts back; the menu's own closing then puts that image back too, so the
// box stays on the screen after the menu has returned to the editor.
TEST(PopupMenuKeys, FileDialogOverTheMenuLeavesTheBoxStanding) {
    const scenario::Run run =
        scenario::run_script(to_editor + "M{F4}C{ENTER}{SNAP dialog_closed}C{SNAP after}{UP}{SNAP stepped}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    expect_menu_box(run.snap("dialog_closed"));
    const scenario::Snapshot after = run.snap("after");
    expect_menu_box(after);
    // The editor polls again: the up arrow steps the background.
    EXPECT_EQ(run.snap("stepped").palette[0], 2039584u);
    EXPECT_TRUE(other_events(run).empty()) << dump_events(run);
}

}  // namespace
