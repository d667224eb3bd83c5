// The title, the six help pages and their keys, and the function keys F1 and F5, seen
// through the real planner on the headless runtime.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "planner/screen_text.h"
#include "tests/editor_expect.h"
#include "tests/scenario.h"

namespace {

using editor_expect::page_marker;
using editor_expect::text_at;

constexpr char up_arrow[] = "\xE2\x86\x91";    // the glyph of character 24, as read back
constexpr char down_arrow[] = "\xE2\x86\x93";  // character 25

TEST(TitleHelpTitle, AfterTheFadeShowsPanelsBoxesNameAndPrompts) {
    const scenario::Run run = scenario::run_script("{SNAP title}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot title = run.snap("title");

    // The fade ends with the name at red level 40; the rest is the title palette.
    const std::array<uint32_t, 16> palette = {1180676, 1973790, 2302755, 1644825, 2960685, 1315860,
                                              2631720, 4138020, 4136221, 3676184, 3150868, 2625552,
                                              2165772, 1640456, 1180676, 40};
    EXPECT_EQ(title.palette, palette);

    text_at(title, 13, 36, "TINTARIUM", 'F');
    text_at(title, 28, 3, "EXIT: F1", '7');
    text_at(title, 28, 14, "    Palette Planner for Screen Mode 12", '8');
    text_at(title, 28, 62, std::string("PRESS DOWN-ARROW ") + down_arrow, '7');

    // The six panels, corner to corner, and the attribute-0 strip under them.
    struct Point {
        int x, y, attribute;
    };
    const std::vector<Point> points = {
        {0, 0, 1},
        {216, 0, 1},
        {0, 198, 1},
        {217, 0, 2},
        {424, 50, 2},
        {425, 0, 3},
        {639, 198, 3},
        {0, 199, 4},
        {216, 396, 4},
        {217, 396, 5},
        {424, 396, 5},
        {639, 199, 6},
        {639, 396, 6},
        {0, 397, 0},
        {639, 479, 0},
        // Eight boxes, outermost first: each corner in its own attribute, the pixel
        // just outside it in the attribute of the box (or panel) around it.
        {179, 83, 7},
        {178, 83, 1},
        {461, 313, 7},
        {193, 101, 8},
        {192, 101, 7},
        {447, 295, 8},
        {206, 118, 9},
        {434, 278, 9},
        {218, 134, 10},
        {422, 262, 10},
        {229, 149, 11},
        {411, 247, 11},
        {239, 163, 12},
        {401, 233, 12},
        {248, 176, 13},
        {392, 220, 13},
        {256, 188, 14},
        {384, 208, 14},
        {255, 188, 13},
        {385, 208, 13},
    };
    for (const Point& p : points)
        EXPECT_EQ(title.pixel(p.x, p.y), p.attribute) << "pixel (" << p.x << "," << p.y << ")";
    // The cells of the name: glyph pixels in 15, the rest in 0 (same colour as box 14).
    EXPECT_EQ(title.pixel(8 * 35, 16 * 12), 0);
}

TEST(TitleHelpTitle, AnyKeyLeadsToPageOneAndItsUpArrowShowsTheTitleAgain) {
    const scenario::Run run = scenario::run_script("q{SNAP p1}{UP}{SNAP again}{ENTER}{SNAP p1b}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(page_marker(run.snap("p1")), "page 1 of 6");
    const scenario::Snapshot again = run.snap("again");
    text_at(again, 13, 36, "TINTARIUM", 'F');
    EXPECT_EQ(again.palette[15], 40u) << "the fade runs again from its first step";
    EXPECT_EQ(page_marker(run.snap("p1b")), "page 1 of 6");
}

// Each page's marker, its exact texts and its footer.
TEST(TitleHelpPages, EveryPageShowsItsMarkerTextsAndFooter) {
    const scenario::Run run = scenario::run_script(
        "x{SNAP p1}{DOWN}{SNAP p2}{DOWN}{SNAP p3}{DOWN}{SNAP p4}{DOWN}{SNAP p5}{DOWN}{SNAP p6}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    std::vector<scenario::Snapshot> pages;
    for (int page = 1; page <= 6; ++page) {
        pages.push_back(run.snap("p" + std::to_string(page)));
        SCOPED_TRACE("page " + std::to_string(page));
        text_at(pages.back(), 1, 68, "page " + std::to_string(page) + " of 6", 'F');
    }

    const std::string previous = std::string(up_arrow) + " PREVIOUS";
    text_at(pages[0], 28, 3, "Press F1 to exit", '3');
    text_at(pages[0], 28, 27, previous + "         NEXT " + down_arrow + "        START PROGRAM : F5", '3');
    EXPECT_EQ(pages[0].at(28, 78, 3), "   ") << "page 1's footer ends at column 77";
    for (int page = 2; page <= 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        text_at(pages[page - 1], 28, 7, "Press F1 to exit", '3');
        text_at(pages[page - 1], 28, 34, previous + "      NEXT " + down_arrow, '3');
    }
    text_at(pages[5], 28, 3, "Press F1 to exit", '3');
    text_at(pages[5], 28, 34, previous + "              START PROGRAM: F5", '3');

    // Page 1's own lines stand at their rows and columns, in the body attribute.
    EXPECT_NE(pages[0].at(3, 4, 9), "         ");
    for (int row : {7, 9, 10, 12, 13, 14, 15, 17, 19, 21, 23, 24, 25}) {
        EXPECT_EQ(pages[0].at(row, 1, 17), std::string(17, ' ')) << "row " << row;
        EXPECT_NE(pages[0].at(row, 18, 1), " ") << "row " << row;
        EXPECT_EQ(pages[0].attr_at(row, 18, 1), "2") << "row " << row;
    }

    text_at(pages[1], 5, 26, "Welcome to Tintarium.", '3');
    text_at(pages[1], 16, 7, "c:\\colors\\blues.003", '2');

    const std::vector<std::pair<int, std::string>> page_4 = {
        {5, "0  = absence of a particular hue."},
        {6, "63 = totality of a particular hue."},
        {8, "The format is red,green,blue."},
        {11, "Examples :"},
        {14, "20,20,20 = dark gray"},
        {15, "50,50,50 = light gray"},
        {16, "63,63,63 = white"},
        {18, "32,17,7 , 40,25,15 , 48,33,23 , 56,41,31  are all browns."},
        {20, "0, 0, 63 = bright blue.     17,20,40 = muted blue."},
        {22, "63,53,0 ,  63,63,22   are yellows."},
        {25, "code number = (65536*blue)+(256*green)+red. (for programmers only.)"},
    };
    for (const auto& [row, text] : page_4) text_at(pages[3], row, 7, text, '2');
    text_at(pages[3], 13, 8, "0, 0, 0 = black", '2');

    text_at(pages[4], 3, 7, "A useful feature is Auto-shade.", '2');
    text_at(pages[4], 10, 7, "BOX 1     ---------  darker  ------>    BOX 5", '2');
    const std::string lighter = "lighter";
    for (int i = 0; i < 7; ++i) {
        text_at(pages[4], 12 + i, 9, lighter.substr(static_cast<size_t>(i), 1), '2');
        text_at(pages[4], 12 + i, 18 + 2 * i, "\\", '2');
    }
    text_at(pages[4], 19, 32, "\\", '2');
    text_at(pages[4], 20, 9, "\\/", '2');
    text_at(pages[4], 20, 33, "_\\|", '2');
    text_at(pages[4], 22, 7, "BOX 11", '2');
    text_at(pages[4], 22, 36, "most gray", '2');

    text_at(pages[5], 7, 3, "No mouse is used with this program.", '2');

    // Every body line, the running prose included, begins at its row's column; every
    // other row between the marker and the footer stays empty.
    using Layout = std::vector<std::pair<std::vector<int>, int>>;  // rows, first column
    const std::vector<Layout> layouts = {
        {{{3}, 4}, {{7, 9, 10, 12, 13, 14, 15, 17, 19, 21, 23, 24, 25}, 18}},
        {{{5}, 26}, {{10, 11, 13, 14, 15, 16, 18, 19, 20}, 7}},
        {{{6, 7, 8, 10, 11, 13, 17, 18, 20, 22, 23}, 7}},
        {{{2, 3, 5, 6, 8, 11, 14, 15, 16, 18, 20, 22, 24, 25}, 7}, {{13}, 8}},
        {{{3, 5, 6, 7, 10, 22}, 7}, {{12, 13, 14, 15, 16, 17, 18, 20}, 9}, {{19}, 32}},
        {{{7, 9, 10, 11, 13, 14, 15, 16, 18, 19}, 3}},
    };
    for (size_t page = 0; page < layouts.size(); ++page) {
        std::map<int, int> first_column;
        for (const auto& [rows, column] : layouts[page])
            for (int row : rows) first_column[row] = column;
        EXPECT_EQ(pages[page].attr_at(1, 1, 67), std::string(67, '.')) << "page " << page + 1;
        for (int row = 2; row <= 27; ++row) {
            const std::string attrs = pages[page].attr_at(row, 1, 80);
            const size_t first = attrs.find_first_not_of('.');
            const auto expected = first_column.find(row);
            SCOPED_TRACE("page " + std::to_string(page + 1) + ", row " + std::to_string(row));
            if (expected == first_column.end()) {
                EXPECT_EQ(first, std::string::npos);
                continue;
            }
            EXPECT_EQ(first + 1, static_cast<size_t>(expected->second));
            const char body = page == 1 && row == 5 ? '3' : '2';
            EXPECT_EQ(attrs.find_first_not_of(std::string(".") + body), std::string::npos);
        }
    }

    // Pages 1 and 2 set the help palette; pages 3 to 6 keep what they find.
    for (int page : {1, 2}) {
        const auto& palette = pages[static_cast<size_t>(page - 1)].palette;
        EXPECT_EQ(palette[0], 2764331u);
        EXPECT_EQ(palette[1], 2040353u);
        EXPECT_EQ(palette[2], 1579802u);
        EXPECT_EQ(palette[3], 2818048u);
        EXPECT_EQ(palette[15], 4144959u);
        EXPECT_EQ(palette[7], 4138020u) << "entries 4 to 14 keep the title's colours";
    }
    for (int page = 3; page <= 6; ++page)
        EXPECT_EQ(pages[static_cast<size_t>(page - 1)].palette, pages[1].palette);
}

// Keys that mean nothing on a page are dropped and the page keeps waiting.
TEST(TitleHelpPages, KeysPageAndIgnoreAsTheKeyTableSays) {
    const scenario::Run run = scenario::run_script(
        "x"
        "q{LEFT}{HOME}{SNAP a1}"  // page 1: nothing
        "{DOWN}Ss{SNAP a2}"       // page 2: S and s ignored
        "{DOWN}S{SNAP a3}{DOWN}s{SNAP a4}{DOWN}S{SNAP a5}"
        "{DOWN}{DOWN}{DOWN}{SNAP a6}"  // page 6: the down arrow is ignored
        "{UP}{SNAP b5}{UP}{UP}{UP}{SNAP b2}{UP}{SNAP b1}"
        "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}s{SNAP editor}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const std::vector<std::pair<std::string, int>> expected = {
        {"a1", 1}, {"a2", 2}, {"a3", 3}, {"a4", 4}, {"a5", 5}, {"a6", 6}, {"b5", 5}, {"b2", 2}, {"b1", 1}};
    for (const auto& [name, page] : expected)
        EXPECT_EQ(page_marker(run.snap(name)), "page " + std::to_string(page) + " of 6") << name;
    const scenario::Snapshot editor = run.snap("editor");
    EXPECT_EQ(editor.at(23, 17, 29), "Press B to select background.") << "s on page 6 starts the editor";
}

TEST(TitleHelpPages, CapitalSOnPageOneStartsTheEditor) {
    const scenario::Run run = scenario::run_script("xS{SNAP editor}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.snap("editor").at(25, 17, 29), "Press F to select foreground.");
}

// F5 abandons the title's key wait, a help page, or the running editor alike.
TEST(TitleHelpFunctionKeys, F5StartsTheEditorFromTitleHelpAndEditor) {
    const std::vector<std::string> scripts = {
        "{F5}{SNAP editor}",
        "x{DOWN}{DOWN}{F5}{SNAP editor}",
        "xS{UP}{UP}{RIGHT}{F5}{SNAP editor}",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        const scenario::Run run = scenario::run_script(script);
        ASSERT_EQ(run.exit_status, 0) << run.error_output;
        const scenario::Snapshot editor = run.snap("editor");
        EXPECT_EQ(editor.at(23, 17, 29), "Press B to select background.");
        EXPECT_EQ(editor.at(27, 3, 11), "31  31  31 ") << "the background is grey again";
        EXPECT_EQ(editor.palette[0], 2039583u);
        EXPECT_EQ(editor.palette[2], 1650980u);
        EXPECT_EQ(editor.at(1, 68, 11).find("page"), std::string::npos);
    }
    // F5 does not reset the channel: green stays selected after the restart.
    const scenario::Run run = scenario::run_script("xS{RIGHT}{F5}{SNAP editor}{F5}{SNAP again}");
    EXPECT_EQ(run.snap("editor").at(27, 15, 27), "  Hue:  red  GREEN  blue  :");
    EXPECT_EQ(run.snap("again").at(27, 15, 27), "  Hue:  red  GREEN  blue  :") << "F5 works again";
}

TEST(TitleHelpFunctionKeys, F1ShowsTheEndPromptAndTheNextKeyEndsTheProgram) {
    for (const std::string& lead : {std::string(), std::string("x{DOWN}"), std::string("xS")}) {
        SCOPED_TRACE(lead);
        const scenario::Run run = scenario::run_script(lead + "{F1}{SNAP end}{F5}{SNAP after}");
        ASSERT_EQ(run.exit_status, 0) << run.error_output;
        const scenario::Snapshot end = run.snap("end");
        EXPECT_EQ(end.at(30, 1, 30), "Press any key to continue     ");
        // The traps are off at the end prompt: F5 is an ordinary key that ends the run.
        EXPECT_FALSE(run.has_file("after.txt"));
        ASSERT_FALSE(run.events.empty());
        EXPECT_EQ(run.events.back(), "end");
    }
}

}  // namespace

namespace {

// A timed wait ends at the first timer reading that reaches start + interval; a reading
// below the start has passed midnight and counts 86,400 s more.
TEST(TitleHelpTimedWait, EndsAfterItsIntervalAlsoAcrossMidnight) {
    struct Case {
        float start, reading;
        bool over;
    };
    const Case cases[] = {
        {100.0f, 100.0f, false},    {100.0f, 100.03f, false},      {100.0f, 100.04f, true},
        {100.0f, 100.0549f, true},  {86399.98f, 86399.99f, false}, {86399.98f, 0.0f, false},
        {86399.98f, 0.0549f, true}, {86399.99f, 0.05f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planner::wait_is_over(c.start, c.reading, 0.04), c.over) << c.start << " " << c.reading;
}

TEST(TitleHelpTimedWait, FadeSpanningMidnightEnds) {
    scenario::Options options;
    options.clock = 86399;
    const scenario::Run run = scenario::run_script("{SNAP title}", options);
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.snap("title").palette[15], 40u);
    editor_expect::text_at(run.snap("title"), 13, 36, "TINTARIUM", 'F');
}

}  // namespace
