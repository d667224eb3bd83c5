// Scribora as the user sees it: the sample screen entered with T from the editor, the
// item keys and level steps with their palette entries and value panels, the contrast
// rule on its own background, the sample texts, both pop-ups with their exact restore,
// and P back to the editor.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "planner/data/scribora_samples.h"
#include "tests/editor_expect.h"
#include "tests/scenario.h"

namespace {

using editor_expect::text_at;

using scenario::repeat;

// Title, any key, S on help page 1, then T at the editor's first poll.
const std::string to_scribora = "xST";

const std::string up_arrow = "\xE2\x86\x91";
const std::string down_arrow = "\xE2\x86\x93";

// The colour values of the editor's boxes 1..14 (attributes 2..15).
constexpr std::array<uint32_t, 14> editor_boxes = {1650980, 2242367, 465664,  12091, 990758,
                                                   3027746, 2108735, 1974016, 6959,  3872,
                                                   3484965, 1842742, 2490368, 38};

struct Rect {
    int x1, y1, x2, y2;
};
constexpr Rect menu_rect = {432, 16, 576, 192};
constexpr Rect alt_rect = {367, 328, 576, 436};

// Every pixel of the rectangle is the same in both snapshots.
void expect_same_pixels(const scenario::Snapshot& a, const scenario::Snapshot& b, const Rect& r) {
    int differing = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && ++differing <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(a.pixel(x, y)) << " vs "
                              << int(b.pixel(x, y));
    EXPECT_EQ(differing, 0);
}

void expect_filled(const scenario::Snapshot& snap, const Rect& r, int attribute) {
    int differing = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (snap.pixel(x, y) != attribute) ++differing;
    EXPECT_EQ(differing, 0) << "pixels not of attribute " << attribute;
}

std::string levels_text(int red, int green, int blue) {
    return " " + std::to_string(red) + "  " + std::to_string(green) + "  " + std::to_string(blue) + " ";
}

// The value as a number followed by seven blanks.
std::string value_text(uint32_t value) { return " " + std::to_string(value) + " " + std::string(7, ' '); }

TEST(ScriboraScreen, EntryDrawsTheSampleScreenOnTheItemColours) {
    const scenario::Run run =
        scenario::run_script(to_scribora + "{SNAP entry}{DOWN}{UP}{LEFT}{RIGHT}x{SNAP no_item}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot entry = run.snap("entry");

    // Items in their defaults, attribute 3 white, the six greys; 1 and 12..15 stay the editor's.
    std::array<uint32_t, 16> palette{};
    palette[0] = 1315840;
    palette[1] = 4144959;
    palette[2] = 2828800;
    palette[3] = 4144959;
    palette[4] = 8498;
    palette[5] = 55;
    const std::array<uint32_t, 6> greys = {1973790, 2302755, 1644825, 2960685, 1315860, 2631720};
    for (size_t i = 0; i < greys.size(); ++i) palette[6 + i] = greys[i];
    for (size_t attribute = 12; attribute <= 15; ++attribute)
        palette[attribute] = editor_boxes[attribute - 2];
    EXPECT_EQ(entry.palette, palette);

    text_at(entry, 18, 4, "Select:", '3');
    text_at(entry, 20, 4, "  Background: B", '3');
    text_at(entry, 21, 4, "  Text      : T", '3');
    text_at(entry, 22, 4, "  Menu Box  : M", '3');
    text_at(entry, 23, 4, "  Menu Items: I", '3');
    text_at(entry, 19, 24, "RED green blue", '3');
    text_at(entry, 20, 25, "<--      -->", '3');
    text_at(entry, 22, 27, up_arrow + " value " + down_arrow, '3');
    text_at(entry, 26, 4, "TINTARIUM: P", '3');
    text_at(entry, 28, 4, "EXIT: F1", '3');
    text_at(entry, 23, 52, "Alternative", '2');
    text_at(entry, 24, 52, "style of pop-up", '2');
    text_at(entry, 25, 52, "menu: A", '2');
    // No value panel yet.
    EXPECT_EQ(entry.at(3, 13, 30), std::string(30, ' '));
    EXPECT_EQ(entry.at(13, 13, 30), std::string(30, ' '));
    EXPECT_EQ(entry.at(14, 55, 20), std::string(20, ' '));

    struct Pixel {
        int x, y, attribute;
    };
    const std::vector<Pixel> pixels = {
        // The sample text frame in attribute 2, and the three outlines in 3.
        {8, 16, 2},
        {368, 176, 2},
        {200, 16, 2},
        {8, 100, 2},
        {9, 17, 0},
        {16, 264, 3},
        {168, 376, 3},
        {16, 320, 3},
        {17, 265, 0},
        {8, 256, 3},
        {312, 384, 3},
        {312, 300, 3},
        {311, 300, 0},
        {8, 392, 3},
        {168, 456, 3},
        {100, 456, 3},
        {100, 457, 0},
        // The lower grey panel, its shared edges owned by the later box, its inner box.
        {342, 304, 6},
        {428, 304, 7},
        {514, 304, 8},
        {342, 380, 9},
        {428, 450, 10},
        {350, 380, 9},
        {600, 456, 11},
        {427, 310, 6},
        {341, 304, 0},
        {601, 456, 0},
        {399, 344, 0},
        {544, 408, 0},
        {398, 344, 6},
        {545, 408, 11},
        // The upper grey panel.
        {408, 32, 6},
        {472, 32, 7},
        {536, 32, 8},
        {408, 104, 9},
        {472, 104, 10},
        {600, 176, 11},
        {407, 32, 0},
        {600, 177, 0},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(entry.pixel(p.x, p.y), p.attribute) << p.x << "," << p.y;

    // With no item selected in this visit the arrows and other keys change nothing.
    const scenario::Snapshot no_item = run.snap("no_item");
    EXPECT_EQ(no_item.page, entry.page);
    EXPECT_EQ(no_item.palette, entry.palette);
}

// Each item key selects its item with red; the arrows step it like the editor's.
TEST(ScriboraItems, KeysAndStepsSetTheEntryAndValuePanel) {
    struct Case {
        std::string keys;
        int attribute;
        uint32_t value;
        int marker_row;
        std::string legend;
        int label_row, label_column;
        std::string label;
        int levels_row, levels_column;
        std::string levels;
        int value_row, value_column;
    };
    const std::vector<Case> cases = {
        // The first key of the run loads the defaults: the background at (0, 20, 19).
        {"B{RIGHT}{RIGHT}{DOWN}", 0, 1250304, 20, "red green BLUE", 13, 13, "BACKGROUND:", 13, 26,
         levels_text(0, 20, 19), 14, 26},
        {"t{UP}", 2, 2828801, 21, "RED green blue", 3, 13, "TEXT:", 3, 20, levels_text(1, 42, 43), 4, 20},
        {"M{RIGHT}{UP}{LEFT}{LEFT}", 4, 8754, 22, "RED green blue", 14, 55, "BOX:", 14, 63,
         levels_text(50, 34, 0), 15, 63},
        // Up at 63 and down at 0 keep the level but still show and apply it.
        {"i" + repeat("{UP}", 12), 5, 63, 23, "RED green blue", 17, 55, "ITEMS:", 17, 63,
         levels_text(63, 0, 0), 18, 63},
        {"B{DOWN}", 0, 1315840, 20, "RED green blue", 13, 13, "BACKGROUND:", 13, 26, levels_text(0, 20, 20),
         14, 26},
        // Blue 1 to 0 on a dark background: five digits shrink to one, no digit left.
        {"B{RIGHT}" + repeat("{DOWN}", 20) + "{RIGHT}" + repeat("{DOWN}", 19) + "{SNAP five}{DOWN}", 0, 0, 20,
         "red green BLUE", 13, 13, "BACKGROUND:", 13, 26, levels_text(0, 0, 0), 14, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const scenario::Run run = scenario::run_script(to_scribora + c.keys + "{SNAP s}");
        ASSERT_EQ(run.exit_status, 0) << run.error_output;
        const scenario::Snapshot s = run.snap("s");
        EXPECT_EQ(s.palette[static_cast<size_t>(c.attribute)], c.value);
        text_at(s, c.label_row, c.label_column, c.label, '3');
        text_at(s, c.levels_row, c.levels_column, c.levels, '3');
        text_at(s, c.value_row, c.value_column, value_text(c.value), '3');
        for (int row = 20; row <= 23; ++row) text_at(s, row, 4, row == c.marker_row ? "X" : " ", '3');
        text_at(s, 19, 24, c.legend, '3');
        if (run.has_file("five.txt")) text_at(run.snap("five"), 14, 26, " 65536 ", '3');
    }
}

// The menu box item always shows the sample MENU box; C closes it and restores every
// pixel, selects the text item and keeps the channel.
TEST(ScriboraPopups, SampleMenuOpensAndClosesWithExactRestore) {
    const scenario::Run run =
        scenario::run_script(to_scribora + "{SNAP before}C{SNAP c_closed}M{RIGHT}{SNAP open}" +
                             "M{SNAP again}{RIGHT}{UP}{SNAP stepped}C{SNAP closed}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot before = run.snap("before");

    // C with the box closed does nothing.
    EXPECT_EQ(run.snap("c_closed").page, before.page);

    const scenario::Snapshot open = run.snap("open");
    EXPECT_EQ(open.pixel(432, 16), 4);
    EXPECT_EQ(open.pixel(576, 192), 4);
    EXPECT_EQ(open.pixel(500, 100), 4);
    EXPECT_EQ(open.pixel(431, 100), 6);  // the upper panel's first grey beside it
    // Each line stands in a 13-cell strip of attribute 0 on the box colour.
    text_at(open, 3, 57, "     MENU    ", '5');
    text_at(open, 9, 57, "Sample Item  ", '5');
    text_at(open, 11, 57, "CLOSE BOX:  C", '5');
    EXPECT_EQ(open.pixel(8 * 56, 32), 0);      // first cell of the MENU strip
    EXPECT_EQ(open.pixel(8 * 69 - 1, 47), 0);  // last cell
    EXPECT_EQ(open.pixel(8 * 69, 40), 4);      // beside the strip
    EXPECT_EQ(open.pixel(8 * 56 - 1, 40), 4);
    text_at(open, 19, 24, "red GREEN blue", '3');

    // M with the box shown moves the marker and resets the channel only.
    const scenario::Snapshot again = run.snap("again");
    expect_same_pixels(again, open, menu_rect);
    text_at(again, 19, 24, "RED green blue", '3');

    // A step while the box is shown recolours it through its attribute.
    const scenario::Snapshot stepped = run.snap("stepped");
    EXPECT_EQ(stepped.palette[4], 8754u);
    expect_same_pixels(stepped, open, menu_rect);

    const scenario::Snapshot closed = run.snap("closed");
    expect_same_pixels(closed, before, menu_rect);
    for (int row = 20; row <= 23; ++row) text_at(closed, row, 4, row == 21 ? "X" : " ", '3');
    text_at(closed, 19, 24, "red GREEN blue", '3');
}

// The alternative box, opened with no item selected, closed by S over the same picture.
TEST(ScriboraPopups, AlternativeBoxOpensAndClosesWithExactRestore) {
    const scenario::Run run = scenario::run_script(to_scribora + "{SNAP before}S{SNAP s_closed}a{SNAP open}" +
                                                   "A{SNAP a_again}M{SNAP both}s{SNAP closed}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot before = run.snap("before");
    EXPECT_EQ(run.snap("s_closed").page, before.page);

    const scenario::Snapshot open = run.snap("open");
    expect_filled(open, {367, 328, 576, 331}, 3);  // the four-pixel border
    expect_filled(open, {367, 433, 576, 436}, 3);
    expect_filled(open, {367, 328, 370, 436}, 3);
    expect_filled(open, {573, 328, 576, 436}, 3);
    EXPECT_EQ(open.pixel(371, 332), 0);
    EXPECT_EQ(open.pixel(572, 432), 0);
    EXPECT_EQ(open.pixel(366, 400), 9);
    EXPECT_EQ(open.pixel(577, 400), 11);
    text_at(open, 22, 49, "Use your background   ", '2');
    text_at(open, 23, 49, "color with a border.  ", '2');
    text_at(open, 24, 49, "Text will then not    ", '2');
    text_at(open, 25, 49, "erase the background. ", '2');
    text_at(open, 27, 52, "SHUT THIS BOX: S   ", '2');
    // Outside the box nothing moved.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < alt_rect.x1 || x > alt_rect.x2 || y < alt_rect.y1 || y > alt_rect.y2) {
                ASSERT_EQ(open.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }

    EXPECT_EQ(run.snap("a_again").page, open.page);

    // The two boxes do not touch each other.
    const scenario::Snapshot both = run.snap("both");
    expect_same_pixels(both, open, alt_rect);
    const scenario::Snapshot closed = run.snap("closed");
    expect_same_pixels(closed, before, alt_rect);
    expect_same_pixels(closed, both, menu_rect);
}

// The text shown depends on the editor's polls before T: poll_counter 2 when T comes at
// the first poll; each {WAIT} of n-and-a-half milliseconds adds n+1 empty polls.
TEST(ScriboraSampleText, PollCountPicksTheSampleText) {
    struct Shape {
        int row, column, length;
    };
    const std::array<std::array<Shape, 3>, 3> shapes = {{
        {{{6, 4, 32}, {8, 4, 32}, {10, 9, 15}}},
        {{{6, 4, 13}, {8, 4, 16}, {10, 4, 21}}},
        {{{6, 4, 36}, {8, 4, 43}, {10, 4, 43}}},
    }};
    struct Case {
        std::string wait;
        int sample;
    };
    const std::vector<Case> cases = {
        {"{WAIT 0.0015}", 1}, {"", 2}, {"{WAIT 0.0005}", 3}, {"{WAIT 0.0035}", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sample " + std::to_string(c.sample) + " after " + c.wait);
        const scenario::Run run = scenario::run_script("xS" + c.wait + "T{SNAP s}");
        ASSERT_EQ(run.exit_status, 0) << run.error_output;
        const scenario::Snapshot s = run.snap("s");
        const auto& lines = planner::data::scribora_sample_texts[static_cast<size_t>(c.sample - 1)];
        for (size_t i = 0; i < 3; ++i) {
            const Shape& shape = shapes[static_cast<size_t>(c.sample - 1)][i];
            const std::string text = lines[i].text;
            ASSERT_EQ(text.size(), static_cast<size_t>(shape.length));
            EXPECT_EQ(lines[i].row, shape.row);
            EXPECT_EQ(lines[i].column, shape.column);
            text_at(s, shape.row, shape.column, text, '2');
            EXPECT_LE(shape.column + shape.length - 1, 46);
        }
        // The frame around the text is whole: its right edge runs through every row.
        for (int y = 16; y <= 176; ++y) EXPECT_EQ(s.pixel(368, y), 2) << y;
        for (int y = 16; y <= 176; ++y) EXPECT_EQ(s.pixel(8, y), 2) << y;
    }
}

// Keys that walk the background (slot 16) from its current levels to the target; the
// last key is always a step, which applies the contrast rule.
std::string walk_background(std::array<int, 3>& levels, int& channel, const std::array<int, 3>& target) {
    std::string keys;
    for (int c = 1; c <= 3; ++c) {
        const int delta = target[static_cast<size_t>(c - 1)] - levels[static_cast<size_t>(c - 1)];
        if (delta == 0) continue;
        keys += repeat(c > channel ? "{RIGHT}" : "{LEFT}", std::abs(c - channel));
        channel = c;
        keys += repeat(delta > 0 ? "{UP}" : "{DOWN}", std::abs(delta));
    }
    levels = target;
    return keys;
}

TEST(ScriboraContrast, BackgroundLevelsDecideAttributeThree) {
    struct Case {
        std::array<int, 3> levels;  // red, green, blue
        uint32_t entry3;
    };
    // Light and not light alternate, so a result left over from the case before shows.
    const std::vector<Case> cases = {
        {{0, 56, 56}, 1},  {{50, 50, 50}, 4144959}, {{56, 0, 56}, 1},  {{63, 0, 0}, 4144959},
        {{56, 56, 0}, 1},  {{0, 63, 50}, 4144959},  {{51, 51, 51}, 1}, {{0, 56, 55}, 4144959},
        {{55, 55, 55}, 1}, {{56, 55, 0}, 4144959},
    };
    std::array<int, 3> levels = {0, 20, 20};
    int channel = 1;
    std::string script = to_scribora + "B";
    for (size_t i = 0; i < cases.size(); ++i)
        script += walk_background(levels, channel, cases[i].levels) + "{SNAP case" + std::to_string(i) + "}";
    const scenario::Run run = scenario::run_script(script);
    ASSERT_EQ(run.exit_status, 0) << run.error_output;

    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [red, green, blue] = cases[i].levels;
        SCOPED_TRACE(levels_text(red, green, blue));
        const scenario::Snapshot s = run.snap("case" + std::to_string(i));
        EXPECT_EQ(s.palette[3], cases[i].entry3);
        EXPECT_EQ(s.palette[0], static_cast<uint32_t>(65536 * blue + 256 * green + red));
        // The editor's own frame colour is not touched.
        EXPECT_EQ(s.palette[1], 4144959u);
        text_at(s, 13, 26, levels_text(red, green, blue), '3');
    }
}

// P leaves with both pop-ups shown: the editor comes back with its palette and the
// background selected; the next visit shows the stepped colours, white labels and no
// pop-up.
TEST(ScriboraExit, KeyPRestoresTheEditorAndTheNextVisitKeepsTheItems) {
    // (40, 60, 60): green and blue above 55, a light background.
    const std::string light =
        "B" + repeat("{UP}", 40) + "{RIGHT}" + repeat("{UP}", 40) + "{RIGHT}" + repeat("{UP}", 40);
    const scenario::Run run =
        scenario::run_script(to_scribora + "{SNAP first}" + light + "{SNAP light}MAP{SNAP editor}" +
                             "{UP}{SNAP stepped}T{SNAP second}{UP}{SNAP second_step}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const uint32_t light_value = 65536 * 60 + 256 * 60 + 40;
    EXPECT_EQ(run.snap("light").palette[3], 1u);

    const scenario::Snapshot editor = run.snap("editor");
    std::array<uint32_t, 16> palette{};
    palette[0] = 2039583;
    palette[1] = 4144959;
    for (size_t i = 0; i < editor_boxes.size(); ++i) palette[i + 2] = editor_boxes[i];
    EXPECT_EQ(editor.palette, palette);
    text_at(editor, 23, 17, "Press B to select background.", '1');
    text_at(editor, 28, 64, "Scribora:  T", '1');
    text_at(editor, 27, 15, "  Hue:  RED  green  blue  :", '1');
    EXPECT_EQ(editor.pixel(500, 100), 0);  // no sample box left over
    // The background is selected: the up arrow raises its red.
    const scenario::Snapshot stepped = run.snap("stepped");
    EXPECT_EQ(stepped.palette[0], 2039584u);
    text_at(stepped, 27, 3, "32  31  31 ", '1');

    const scenario::Snapshot second = run.snap("second");
    const scenario::Snapshot first = run.snap("first");
    EXPECT_EQ(second.palette[0], light_value);
    EXPECT_EQ(second.palette[3], 4144959u);
    // Neither pop-up is shown, no item is marked, no value panel is left.
    expect_same_pixels(second, first, menu_rect);
    expect_same_pixels(second, first, alt_rect);
    for (int row = 20; row <= 23; ++row) text_at(second, row, 4, " ", '3');
    EXPECT_EQ(second.at(13, 13, 30), std::string(30, ' '));
    // No item is selected in the new visit, so the arrows do nothing yet.
    EXPECT_EQ(run.snap("second_step").page, second.page);
    EXPECT_EQ(run.snap("second_step").palette, second.palette);
}

// F5 leaves Scribora with the MENU box shown: the next visit draws it at once and C
// puts back the panel that the first opening saved. The editor start set the stepped
// background's value to 1, so it enters near black until stepped again.
TEST(ScriboraExit, EditorStartKeepsTheSampleMenuOpenForTheNextVisit) {
    const scenario::Run run = scenario::run_script(
        to_scribora + "{SNAP before}B{UP}M{SNAP open}{F5}T{SNAP again}C{SNAP closed}B{DOWN}{SNAP restepped}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot again = run.snap("again");
    expect_same_pixels(again, run.snap("open"), menu_rect);
    EXPECT_EQ(again.palette[0], 1u);
    expect_same_pixels(run.snap("closed"), run.snap("before"), menu_rect);
    EXPECT_EQ(run.snap("restepped").palette[0], 1315840u);  // (0, 20, 20) again
}

// F5 leaves Scribora with the alternative box shown: the next visit does not draw it
// again, but it still counts as shown, so A does nothing until S, which puts the saved
// rectangle back over the same picture; after that A opens it again.
TEST(ScriboraExit, EditorStartLeavesTheAlternativeBoxCountedAsShown) {
    const scenario::Run run =
        scenario::run_script(to_scribora + "{SNAP before}a{SNAP open}{F5}T{SNAP entry}" +
                             "A{SNAP a_ignored}S{SNAP closed}A{SNAP reopened}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot entry = run.snap("entry");
    expect_same_pixels(entry, before, alt_rect);
    EXPECT_EQ(run.snap("a_ignored").page, entry.page);
    EXPECT_EQ(run.snap("closed").page, entry.page);
    expect_same_pixels(run.snap("reopened"), run.snap("open"), alt_rect);
}

// A dialog taken while the MENU box is shown uses the dialogs' own buffer: closing the
// box afterwards still puts back exactly what was under it, with no error.
TEST(ScriboraExit, SampleMenuCloseAfterADialogRestoresTheBox) {
    const scenario::Run run = scenario::run_script(to_scribora +
                                                   "{SNAP before}M{SNAP open}{F4}C{ENTER}{SNAP dialog_done}C{SNAP closed}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    for (const std::string& event : run.events) EXPECT_EQ(event.rfind("error", 0), std::string::npos) << event;
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot closed = run.snap("closed");
    expect_same_pixels(closed, before, menu_rect);
    const scenario::Snapshot open = run.snap("open");
    expect_same_pixels(closed, open, {577, 16, 639, 192});
    expect_same_pixels(closed, open, {400, 193, 639, 250});
}

}  // namespace
