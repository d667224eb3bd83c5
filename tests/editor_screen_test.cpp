// The palette editor as the user sees it: its first screen, level steps with their
// clamps, the background contrast rule, and keys without a command.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor_expect.h"
#include "tests/scenario.h"

namespace {

using editor_expect::text_at;

using scenario::repeat;

// Title, any key, then S on help page 1: the editor's first screen.
const std::string to_editor = "xS";

struct DefaultBox {
    int levels_row, column;
    int red, green, blue;
    int value;
};

// The editor's default colours of boxes 1..14 with the places of their lines.
const std::vector<DefaultBox> default_boxes = {
    {5, 6, 36, 49, 25, 1650980},   {5, 21, 63, 55, 34, 2242367}, {5, 35, 0, 27, 7, 465664},
    {5, 50, 59, 47, 0, 12091},     {5, 65, 38, 30, 15, 990758},  {12, 6, 34, 51, 46, 3027746},
    {12, 21, 63, 45, 32, 2108735}, {12, 35, 0, 31, 30, 1974016}, {12, 50, 47, 27, 0, 6959},
    {12, 65, 32, 15, 0, 3872},     {19, 6, 37, 45, 53, 3484965}, {19, 21, 54, 30, 28, 1842742},
    {19, 35, 0, 0, 38, 2490368},   {19, 50, 38, 0, 0, 38},
};

std::string levels_text(int red, int green, int blue) {
    return " " + std::to_string(red) + "  " + std::to_string(green) + "  " + std::to_string(blue) + " ";
}

TEST(EditorScreen, FirstScreenShowsEveryValueListPromptFrameAndBox) {
    const scenario::Run run = scenario::run_script(to_editor + "{SNAP editor}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot editor = run.snap("editor");

    std::array<uint32_t, 16> palette{};
    palette[0] = 2039583;
    palette[1] = 4144959;
    for (size_t box = 0; box < default_boxes.size(); ++box)
        palette[box + 2] = static_cast<uint32_t>(default_boxes[box].value);
    EXPECT_EQ(editor.palette, palette);

    // Each box's lines, with the full redisplay's tails: two blanks after the levels
    // and seven after the value, one fewer for box 14.
    for (size_t box = 0; box < default_boxes.size(); ++box) {
        SCOPED_TRACE("box " + std::to_string(box + 1));
        const DefaultBox& b = default_boxes[box];
        const bool last = box == 13;
        text_at(editor, b.levels_row, b.column, levels_text(b.red, b.green, b.blue) + (last ? " " : "  "),
                '1');
        text_at(editor, b.levels_row + 1, b.column,
                " " + std::to_string(b.value) + (last ? "      " : "       "), '1');
    }
    // The background's lines stand inside its label's frame, whose edges are columns 2 and 14.
    text_at(editor, 27, 3, "31  31  31 ", '1');
    text_at(editor, 28, 3, "2039583    ", '1');

    text_at(editor, 20, 67, "OPEN: F2", '1');
    text_at(editor, 21, 67, "SAVE: F4", '1');
    text_at(editor, 22, 67, "        ", '1');
    text_at(editor, 23, 67, "MENU: M ", '1');
    text_at(editor, 24, 67, "EXIT: F1", '1');
    text_at(editor, 25, 64, "               ", '1');
    text_at(editor, 26, 64, "Ready-Made :  R", '1');
    text_at(editor, 27, 64, "Auto-Shade :  S", '1');
    text_at(editor, 28, 64, "Scribora:  T", '1');

    text_at(editor, 23, 17, "Press B to select background.", '1');
    text_at(editor, 25, 17, "Press F to select foreground.", '1');
    text_at(editor, 24, 5, " BACK-", '1');
    text_at(editor, 25, 5, "GROUND", '1');
    text_at(editor, 27, 15, "  Hue:  RED  green  blue  :", '1');
    text_at(editor, 27, 44, "\xE2\x86\x91 value \xE2\x86\x93", '1');
    text_at(editor, 28, 17, "        <--      --> ", '1');

    text_at(editor, 15, 65, " 1  2  3  4  5", '1');
    text_at(editor, 16, 65, " 6  7  8  9 10", '1');
    text_at(editor, 17, 65, "11 12 13 14", '1');

    // Boxes: a closed outline of 100 x 61 pixels in attribute 1, the inside in the box's
    // own attribute, nothing outside.
    const int row_y[3] = {1, 110, 220};
    for (int box = 0; box < 14; ++box) {
        SCOPED_TRACE("box " + std::to_string(box + 1));
        const int x = 32 + 119 * (box % 5);
        const int y = row_y[box / 5];
        const int attribute = box + 2;
        for (auto [px, py] : {std::pair{x, y},
                              {x + 99, y},
                              {x, y + 60},
                              {x + 99, y + 60},
                              {x + 50, y},
                              {x, y + 30},
                              {x + 99, y + 30},
                              {x + 50, y + 60}})
            EXPECT_EQ(editor.pixel(px, py), 1) << px << "," << py;
        for (auto [px, py] : {std::pair{x + 1, y + 1}, {x + 98, y + 59}, {x + 50, y + 30}, {x + 1, y + 59}})
            EXPECT_EQ(editor.pixel(px, py), attribute) << px << "," << py;
        for (auto [px, py] : {std::pair{x - 1, y + 30}, {x + 100, y + 30}, {x + 50, y + 61}})
            EXPECT_EQ(editor.pixel(px, py), 0) << px << "," << py;
    }

    // The function list's frame and the background label's frame.
    for (auto [px, py] : {std::pair{500, 296},
                          {632, 456},
                          {500, 456},
                          {632, 296},
                          {500, 320},
                          {566, 296},
                          {8, 354},
                          {104, 462},
                          {8, 440},
                          {104, 440},
                          {50, 462}})
        EXPECT_EQ(editor.pixel(px, py), 1) << px << "," << py;
    EXPECT_EQ(editor.pixel(499, 320), 0);
    EXPECT_EQ(editor.pixel(566, 457), 0);
}

// The background is selected when the editor starts; red, the title's channel, too.
TEST(EditorLevelSteps, BackgroundStepsClampAtBothEnds) {
    const scenario::Run run =
        scenario::run_script(to_editor + "{UP}{SNAP one}" + repeat("{UP}", 32) + "{SNAP top}" +
                             repeat("{DOWN}", 63) + "{SNAP bottom}" + "{DOWN}{SNAP still}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;

    const scenario::Snapshot one = run.snap("one");
    text_at(one, 27, 3, "32  31  31 ", '1');
    text_at(one, 28, 3, "2039584    ", '1');
    EXPECT_EQ(one.palette[0], 2039584u);

    const scenario::Snapshot top = run.snap("top");
    text_at(top, 27, 3, "63  31  31 ", '1');
    EXPECT_EQ(top.palette[0], 31u * 65536 + 31 * 256 + 63);

    for (const char* name : {"bottom", "still"}) {
        SCOPED_TRACE(name);
        const scenario::Snapshot bottom = run.snap(name);
        text_at(bottom, 27, 3, "0  31  31  ", '1');
        text_at(bottom, 28, 3, "2039552    ", '1');
        EXPECT_EQ(bottom.palette[0], 2039552u);
    }
    EXPECT_EQ(run.snap("bottom").page, run.snap("still").page);
}

// Box 1 taken to (0,0,1) and its blue stepped to 0: the value line covers 65536 whole.
TEST(EditorLevelSteps, BoxValueLineCoversALongerOldValue) {
    const scenario::Run run = scenario::run_script(
        to_editor + "F1{ENTER}" + repeat("{DOWN}", 36) + "{RIGHT}" + repeat("{DOWN}", 49) + "{RIGHT}" +
        repeat("{DOWN}", 24) + "{SNAP one}{DOWN}{SNAP zero}{UP}{UP}" + repeat("{RIGHT}", 2) + "{SNAP blue}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot one = run.snap("one");
    text_at(one, 5, 6, " 0  0  1 ", '1');
    text_at(one, 6, 6, " 65536       ", '1');
    EXPECT_EQ(one.palette[2], 65536u);

    const scenario::Snapshot zero = run.snap("zero");
    text_at(zero, 5, 6, " 0  0  0 ", '1');
    text_at(zero, 6, 6, " 0             ", '1');
    EXPECT_EQ(zero.palette[2], 0u);
    EXPECT_EQ(zero.palette[1], 4144959u) << "a box step never touches the frame colour";
    EXPECT_EQ(zero.palette[0], 2039583u);

    const scenario::Snapshot blue = run.snap("blue");
    EXPECT_EQ(blue.palette[2], 2u * 65536);
    text_at(blue, 27, 15, "  Hue:  red  green  BLUE  :", '1');
}

TEST(EditorLevelSteps, ArrowsLeftAndRightClampTheChannel) {
    const scenario::Run run = scenario::run_script(to_editor +
                                                   "{LEFT}{SNAP red}{RIGHT}{SNAP green}{RIGHT}{RIGHT}"
                                                   "{RIGHT}{SNAP blue}{UP}{SNAP up}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    text_at(run.snap("red"), 27, 15, "  Hue:  RED  green  blue  :", '1');
    text_at(run.snap("green"), 27, 15, "  Hue:  red  GREEN  blue  :", '1');
    text_at(run.snap("blue"), 27, 15, "  Hue:  red  green  BLUE  :", '1');
    text_at(run.snap("up"), 27, 3, "31  31  32 ", '1');
}

// Frames and texts turn near black when at least two background levels exceed 55 or
// all three exceed 50, and white again when that no longer holds.
TEST(EditorContrast, BackgroundStepsSwitchTheFrameColour) {
    const scenario::Run run = scenario::run_script(
        to_editor + repeat("{UP}", 20) + "{RIGHT}" + repeat("{UP}", 20) + "{RIGHT}" + repeat("{UP}", 19) +
        "{SNAP fifty}{UP}{SNAP light}{F5}{SNAP restarted}{DOWN}{SNAP dark}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;

    const scenario::Snapshot fifty = run.snap("fifty");
    text_at(fifty, 27, 3, "51  51  50 ", '1');
    EXPECT_EQ(fifty.palette[1], 4144959u);

    const scenario::Snapshot light = run.snap("light");
    text_at(light, 27, 3, "51  51  51 ", '1');
    EXPECT_EQ(light.palette[1], 1u);

    // The editor restarts grey but keeps the frame colour until the background is stepped.
    const scenario::Snapshot restarted = run.snap("restarted");
    EXPECT_EQ(restarted.palette[0], 2039583u);
    EXPECT_EQ(restarted.palette[1], 1u);

    const scenario::Snapshot dark = run.snap("dark");
    text_at(dark, 27, 3, "31  31  30 ", '1');
    EXPECT_EQ(dark.palette[1], 4144959u);
}

// Keys without a command only redraw the prompts: the page stays exactly as it was.
TEST(EditorKeys, KeysWithoutACommandLeaveThePageAsItWas) {
    std::string storm;
    for (char c = ' '; c < 127; ++c) {
        if (std::string("FfBbRrMmSsTt{}").find(c) != std::string::npos) continue;
        storm += c;
    }
    storm +=
        "{{}}{ENTER}{ESC}{BKSP}{TAB}{HOME}{END}{PGUP}{PGDN}{INS}{DEL}{F3}{F6}{F7}{F8}{F9}{F10}{F11}{F12}";
    storm += "\xC3\xA9\xE2\x96\x91";  // two keys above 127
    const scenario::Run run =
        scenario::run_script(to_editor + "{SNAP before}" + storm + "{SNAP after}q{SNAP q}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot before = run.snap("before");
    EXPECT_EQ(run.snap("after").page, before.page);
    EXPECT_EQ(run.snap("after").palette, before.palette);
    EXPECT_EQ(run.snap("q").page, before.page);
}

}  // namespace
