// The planning grid (menu key G): its explanation page, the grid itself and the way
// back to the editor, through the real planner on the headless runtime.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/editor_expect.h"
#include "tests/scenario.h"

namespace {

// Any key ends the title's key wait; S on help page 1 starts the editor.
const std::string to_editor = "xS";

using scenario::dump_events;
using scenario::first_difference;

// The attribute a pixel of the finished grid shows: the heavy lines (top border, every
// 64 pixels) cover the medium ones (left border, every 32 pixels across), which cover
// the fine ones (every 8 pixels across, every 16 down to y = 448).
int grid_attribute(int x, int y) {
    const bool on_grid = x >= 1 && y >= 1;
    if (!on_grid) return 0;
    const bool heavy = y == 1 || (y % 64 == 0 && y <= 448) || x % 64 == 0;
    if (heavy) return 4;
    if (x == 1 || x % 32 == 0) return 3;
    if (x % 8 == 0 || (y % 16 == 0 && y <= 448)) return 2;
    return 0;
}

void expect_explanation(const scenario::Snapshot& page) {
    using editor_expect::text_at;
    text_at(page, 5, 1, "     The following screen displays a screen 12 planning grid.", '2');
    text_at(page, 6, 1, "     It is divided into 80 columns and 28 rows, which corresponds", '2');
    text_at(page, 7, 1, "     to 640 pixels by 448 pixels.  Pixel incrementation is 16", '2');
    text_at(page, 8, 1, "     vertically and 8 horizontally.", '2');
    text_at(page, 15, 12, "1.  Press spacebar to display the grid.", '2');
    text_at(page, 18, 12, "2.  Capture the screen using your screen capture program.", '2');
    text_at(page, 21, 12, "3.  Press spacebar to return to the program.", '2');
    for (int row : {1, 4, 9, 14, 16, 20, 22, 30}) EXPECT_EQ(page.at(row, 1, 80), std::string(80, ' ')) << row;
}

TEST(PlanningGrid, ExplanationGridAndBackToTheEditor) {
    // Any key moves on, not only the space bar: here q and an arrow.
    const scenario::Run run =
        scenario::run_script(to_editor + "{SNAP before}MG{SNAP explanation}q{SNAP grid}{DOWN}{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(run.events, std::vector<std::string>{"end"}) << dump_events(run);
    const scenario::Snapshot before = run.snap("before");

    const scenario::Snapshot explanation = run.snap("explanation");
    expect_explanation(explanation);
    EXPECT_EQ(explanation.palette[0], 2039583u);
    EXPECT_EQ(explanation.palette[2], 4144959u);
    EXPECT_EQ(explanation.palette[3], 1710618u);
    EXPECT_EQ(explanation.palette[4], 197379u);

    const scenario::Snapshot grid = run.snap("grid");
    EXPECT_EQ(grid.palette[0], 4144959u);
    EXPECT_EQ(grid.palette[2], 2631720u);
    EXPECT_EQ(grid.palette[3], 1710618u);
    EXPECT_EQ(grid.palette[4], 197379u);
    // Entries 1 and 5..15 are never touched.
    for (int attribute : {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        EXPECT_EQ(explanation.palette[attribute], before.palette[attribute]) << attribute;
        EXPECT_EQ(grid.palette[attribute], before.palette[attribute]) << attribute;
    }

    // A few pixels by name, then the whole page by the rule.
    struct Pixel {
        int x, y, attribute;
    };
    const Pixel named[] = {
        {32, 64, 4}, {32, 16, 3},  {8, 16, 2},  {1, 16, 3},  {1, 1, 4},     {0, 0, 0},
        {639, 0, 0}, {0, 479, 0},  {639, 1, 4}, {1, 479, 3}, {639, 432, 2}, {639, 448, 4},
        {8, 479, 2}, {64, 479, 4}, {9, 17, 0},  {9, 464, 0},
    };
    for (const Pixel& p : named) EXPECT_EQ(grid.pixel(p.x, p.y), p.attribute) << p.x << ", " << p.y;
    ASSERT_EQ(grid.page.size(), 640u * 480);
    int wrong = 0;
    for (int y = 0; y < 480 && wrong < 10; ++y)
        for (int x = 0; x < 640 && wrong < 10; ++x)
            if (grid.pixel(x, y) != grid_attribute(x, y)) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(grid.pixel(x, y)) << ", not "
                              << grid_attribute(x, y);
            }

    // The user's colours are back and the editor is rebuilt; the closing arrow key was
    // no level step.
    const scenario::Snapshot after = run.snap("after");
    EXPECT_EQ(after.palette, before.palette);
    EXPECT_EQ(first_difference(before, after), "");
}

// The grid looks the same on any user palette, and gives the user's own colours back:
// here a changed background and box 1 made red 37.
TEST(PlanningGrid, FixedColoursOnAnyPaletteAndTheUsersRestored) {
    const scenario::Run run =
        scenario::run_script(to_editor + "{UP}{UP}{UP}R1{ENTER}F2{ENTER}{UP}{SNAP before}" +
                             "Mg{SNAP explanation} {SNAP grid} {SNAP after}{UP}{SNAP stepped}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot before = run.snap("before");
    ASSERT_EQ(before.palette[0], 2039583u + 3);
    ASSERT_NE(before.palette[3], 2242367u);  // box 2 no longer has the editor's start colour
    const scenario::Snapshot explanation = run.snap("explanation");
    expect_explanation(explanation);
    EXPECT_EQ(explanation.palette[0], 2039583u);
    EXPECT_EQ(explanation.palette[2], 4144959u);
    const scenario::Snapshot grid = run.snap("grid");
    EXPECT_EQ(grid.palette[0], 4144959u);
    EXPECT_EQ(grid.palette[2], 2631720u);
    EXPECT_EQ(grid.palette[3], 1710618u);
    EXPECT_EQ(grid.palette[4], 197379u);
    const scenario::Snapshot after = run.snap("after");
    EXPECT_EQ(after.palette, before.palette);
    // The editor came back through its full redisplay: the background is selected.
    EXPECT_EQ(run.snap("stepped").palette[0], 2039583u + 4);
    EXPECT_EQ(run.snap("stepped").palette[3], before.palette[3]);
}

}  // namespace
