// The ready-made palettes: the page (editor key R and the menu's R), its palette data,
// and each palette's way back into the editor, through the real planner on the headless
// runtime.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "planner/data/ready_made_palettes.h"
#include "tests/editor_expect.h"
#include "tests/scenario.h"

namespace {

// Any key ends the title's key wait; S on help page 1 starts the editor.
const std::string to_editor = "xS";

using scenario::dump_events;
using scenario::first_difference;

struct Colour {
    int red = 0, green = 0, blue = 0;
    uint32_t value() const { return 65536u * blue + 256u * green + red; }
    bool operator==(const Colour&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// The numbers of a chart line; the separators of the chart (| : , and parentheses) are
// only layout.
std::vector<int> numbers_of(std::string line) {
    for (char& c : line)
        if (c == '|' || c == ':' || c == ',' || c == '(' || c == ')') c = ' ';
    std::istringstream in(line);
    std::vector<int> numbers;
    for (int n; in >> n;) numbers.push_back(n);
    return numbers;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The chart of the middle colours as it is published, one hue a line: for brown levels
// 0, 1 and 2 the palette number and its red, green and blue levels.
const char* const middle_colour_chart = R"(
| 1 | 1: 36, 0, 0 | 13: 36, 12, 9 | 25: 36, 15, 11 |
| 2 | 2: 41, 14, 0 | 14: 40, 17, 11 | 26: 40, 20, 13 |
| 3 | 3: 40, 22, 0 | 15: 40, 24, 9 | 27: 40, 24, 16 |
| 4 | 4: 45, 32, 0 | 16: 43, 31, 4 | 28: 38, 26, 8 |
| 5 | 5: 48, 34, 0 | 17: 45, 35, 6 | 29: 34, 26, 0 |
| 6 | 6: 43, 34, 0 | 18: 35, 29, 8 | 30: 27, 24, 2 |
| 7 | 7: 0, 33, 0 | 19: 22, 25, 5 | 31: 24, 25, 5 |
| 8 | 8: 0, 26, 23 | 20: 16, 26, 23 | 32: 22, 26, 23 |
| 9 | 9: 0, 0, 30 | 21: 14, 15, 30 | 33: 20, 22, 30 |
| 10 | 10: 15, 0, 30 | 22: 17, 12, 30 | 34: 22, 20, 30 |
| 11 | 11: 22, 0, 30 | 23: 28, 17, 30 | 35: 30, 23, 30 |
| 12 | 12: 36, 0, 24 | 24: 36, 17, 24 | 36: 36, 23, 24 |
)";

// The chart of the full palettes, one box a line: box (slot), then the levels of that
// box in palettes 37 Pastels, 38 Medium, 39 Intense, 40 Warms, 41 Mids, 42 Cools and
// 43 Browns.
const char* const full_palette_chart = R"(
| 1 (2) | 63, 27, 27 | 36, 0, 0 | 55, 0, 0 | 36, 0, 0 | 53, 33, 0 | 0, 0, 30 | 40, 25, 15 |
| 2 (3) | 63, 32, 30 | 42, 17, 0 | 60, 24, 0 | 41, 9, 0 | 43, 34, 0 | 15, 0, 30 | 37, 22, 12 |
| 3 (4) | 63, 37, 30 | 48, 24, 0 | 63, 35, 0 | 46, 19, 0 | 0, 30, 0 | 22, 0, 30 | 34, 19, 9 |
| 4 (5) | 63, 45, 30 | 56, 37, 0 | 63, 42, 0 | 52, 30, 0 | 0, 26, 23 | 36, 0, 24 | 31, 16, 6 |
| 5 (6) | 63, 55, 35 | 60, 44, 0 | 63, 49, 0 | 40, 40, 40 | 40, 40, 40 | 40, 40, 40 | 28, 13, 3 |
| 6 (7) | 58, 60, 40 | 43, 34, 0 | 57, 56, 0 | 36, 12, 9 | 44, 26, 0 | 14, 15, 30 | 48, 33, 23 |
| 7 (8) | 43, 60, 42 | 0, 30, 0 | 0, 50, 0 | 40, 15, 9 | 35, 27, 0 | 17, 12, 30 | 45, 30, 20 |
| 8 (9) | 37, 58, 55 | 0, 26, 29 | 0, 55, 46 | 43, 20, 4 | 18, 26, 0 | 28, 17, 30 | 42, 27, 17 |
| 9 (10) | 36, 45, 63 | 0, 0, 30 | 0, 0, 50 | 43, 24, 4 | 16, 26, 23 | 36, 17, 24 | 39, 24, 14 |
| 10 (11) | 42, 42, 63 | 17, 0, 30 | 26, 0, 46 | 20, 20, 20 | 20, 20, 20 | 20, 20, 20 | 36, 21, 11 |
| 11 (12) | 58, 50, 63 | 25, 0, 30 | 35, 0, 44 | 36, 15, 11 | 37, 22, 0 | 20, 22, 30 | 56, 41, 31 |
| 12 (13) | 63, 42, 50 | 34, 0, 20 | 46, 0, 34 | 38, 17, 8 | 30, 22, 0 | 22, 20, 30 | 53, 38, 28 |
| 13 (14) | 50, 50, 50 | 20, 20, 20 | 40, 40, 40 | 40, 21, 9 | 23, 23, 0 | 30, 23, 30 | 50, 35, 25 |
| 14 (15) | 40, 40, 40 | 40, 40, 40 | 50, 50, 50 | 38, 22, 8 | 22, 26, 23 | 36, 23, 24 | 47, 32, 22 |
)";

// The middle colour of every middle-colour palette, read from the chart, plus the greys.
std::map<int, Colour> charted_middle_colours() {
    std::map<int, Colour> colours;
    int hue = 0;
    for (const std::string& line : lines_of(middle_colour_chart)) {
        const std::vector<int> n = numbers_of(line);
        EXPECT_EQ(n.size(), 13u) << line;
        if (n.size() != 13) continue;
        EXPECT_EQ(n[0], ++hue) << line;
        for (int level = 0; level < 3; ++level) {
            const int* entry = &n[1 + 4 * level];
            EXPECT_EQ(entry[0], 12 * level + hue) << line;  // number = 12 x level + hue
            colours[entry[0]] = {entry[1], entry[2], entry[3]};
        }
    }
    colours[44] = {31, 31, 31};
    return colours;
}

// Boxes 1..14 of every full palette, read from the chart.
std::map<int, std::array<Colour, 14>> charted_full_palettes() {
    std::map<int, std::array<Colour, 14>> palettes;
    int box = 0;
    for (const std::string& line : lines_of(full_palette_chart)) {
        const std::vector<int> n = numbers_of(line);
        EXPECT_EQ(n.size(), 23u) << line;
        if (n.size() != 23) continue;
        ++box;
        EXPECT_EQ(n[0], box) << line;
        EXPECT_EQ(n[1], box + 1) << line;
        for (int column = 0; column < 7; ++column)
            palettes[37 + column][box - 1] = {n[2 + 3 * column], n[3 + 3 * column], n[4 + 3 * column]};
    }
    return palettes;
}

Colour colour_of(const planner::data::Levels& levels) {
    return {static_cast<int>(levels.red), static_cast<int>(levels.green), static_cast<int>(levels.blue)};
}

TEST(ReadyMadeData, MiddleColoursAreTheChartsAndFitTheShadingEntry) {
    const std::map<int, Colour> chart = charted_middle_colours();
    ASSERT_EQ(chart.size(), 37u);
    ASSERT_EQ(planner::data::ready_made_middle_colours.size(), chart.size());
    for (const auto& [number, expected] : chart) {
        SCOPED_TRACE("palette " + std::to_string(number));
        const planner::data::MiddleColourPalette* palette = planner::data::find_middle_colour_palette(number);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(colour_of(palette->middle), expected);
        EXPECT_EQ(planner::data::find_full_palette(number), nullptr);
        // Auto-shade's one-colour entry: whole levels, one above 0, none above 53.
        const planner::data::Levels& m = palette->middle;
        for (float level : {m.red, m.green, m.blue}) {
            EXPECT_EQ(level, static_cast<float>(static_cast<int>(level)));
            EXPECT_GE(level, 0);
            EXPECT_LE(level, 53);
        }
        EXPECT_GT(m.red + m.green + m.blue, 0);
    }
}

TEST(ReadyMadeData, FullPalettesAreTheChartsInBoxOrder) {
    const std::map<int, std::array<Colour, 14>> chart = charted_full_palettes();
    ASSERT_EQ(chart.size(), 7u);
    ASSERT_EQ(planner::data::ready_made_full_palettes.size(), chart.size());
    for (const auto& [number, boxes] : chart) {
        const planner::data::FullPalette* palette = planner::data::find_full_palette(number);
        ASSERT_NE(palette, nullptr) << number;
        EXPECT_EQ(planner::data::find_middle_colour_palette(number), nullptr) << number;
        for (int box = 1; box <= 14; ++box)
            EXPECT_EQ(colour_of(palette->boxes[box - 1]), boxes[box - 1])
                << "palette " << number << ", box " << box;
    }
    // Every number outside 1..44 is no palette at all.
    for (int number : {0, 45, -1, 99})
        EXPECT_TRUE(planner::data::find_middle_colour_palette(number) == nullptr &&
                    planner::data::find_full_palette(number) == nullptr)
            << number;
}

// ---- The page

const std::array<uint32_t, 16> page_palette = {2039583, 40,      5167,    7729,    10551,   12344,
                                               667438,  10240,   2235904, 2490368, 2359315, 2162716,
                                               1835046, 1780020, 1121834, 4144959};

void expect_page(const scenario::Snapshot& page) {
    using editor_expect::text_at;
    EXPECT_EQ(page.palette, page_palette);

    text_at(page, 2, 30, "READY MADE PALETTES", 'D');
    text_at(page, 6, 5, "These thirty-six palettes are each shaded from light to dark.", 'D');
    text_at(page, 7, 5, "( twelve hues, at three brown levels  - 0, 1, 2 )", 'D');
    text_at(page, 9, 5, "brown", 'D');
    text_at(page, 10, 5, "level", 'D');
    text_at(page, 10, 13, "hue:", 'D');
    text_at(page, 12, 4, "(0)", 'D');
    text_at(page, 14, 4, "(1)", 'D');
    text_at(page, 16, 4, "(2)", 'D');
    text_at(page, 12, 20, " 1    2    3    4    5    6    7    8    9   10   11   12", 'F');
    text_at(page, 14, 20, "13   14   15   16   17   18   19   20   21   22   23   24", 'F');
    text_at(page, 16, 20, "25   26   27   28   29   30   31   32   33   34   35   36", 'F');
    text_at(page, 20, 5, "Around the color wheel:", 'D');
    text_at(page, 22, 7, "Pastels: ", 'D');
    text_at(page, 22, 16, "37", 'F');
    text_at(page, 22, 22, "Medium: ", 'D');
    text_at(page, 22, 30, "38", 'F');
    text_at(page, 22, 35, "Intense: ", 'D');
    text_at(page, 22, 44, "39", 'F');
    text_at(page, 20, 52, "Warms: ", 'D');
    text_at(page, 20, 59, "40", 'F');
    text_at(page, 21, 52, "Mids : ", 'D');
    text_at(page, 21, 59, "41", 'F');
    text_at(page, 22, 52, "Cools: ", 'D');
    text_at(page, 22, 59, "42", 'F');
    text_at(page, 20, 66, "Browns: ", 'D');
    text_at(page, 20, 74, "43", 'F');
    text_at(page, 22, 66, "Greys : ", 'D');
    text_at(page, 22, 74, "44", 'F');
    text_at(page, 26, 9, "Select palette #", '9');
    text_at(page, 26, 43, "Select ", '9');
    text_at(page, 26, 50, "99", 'F');
    text_at(page, 26, 52, " to close this page.", '9');
    // The line input's prompt, where the number is typed.
    text_at(page, 26, 27, "?", 'F');

    struct Pixel {
        int x, y, attribute;
    };
    std::vector<Pixel> pixels = {
        // The upper frame, and the line under "level".
        {16, 64, 4},
        {624, 272, 4},
        {320, 64, 4},
        {16, 200, 4},
        {32, 164, 13},
        {80, 164, 13},
        {81, 164, 0},
        // The brown-level swatches.
        {56, 172, 15},
        {80, 196, 15},
        {68, 216, 13},
        {80, 228, 13},
        {68, 248, 14},
        {56, 260, 14},
        {81, 250, 0},
        // The lower frame and its two dividers, which run through the blank cells of
        // rows 20 and 22.
        {16, 288, 4},
        {624, 368, 4},
        {376, 300, 4},
        {376, 360, 4},
        {500, 288, 4},
        {500, 312, 4},
        {500, 328, 4},
        {500, 344, 4},
        {500, 368, 4},
        {499, 312, 0},
        {501, 344, 0},
    };
    for (int hue = 1; hue <= 12; ++hue) {
        const int left = 144 + 40 * (hue - 1);
        pixels.push_back({left, 136, hue});
        pixels.push_back({left + 32, 168, hue});
        pixels.push_back({left + 16, 152, hue});
        pixels.push_back({left + 33, 152, 0});
        pixels.push_back({left, 135, 0});
        // The small swatches: each covers the last column of the one before it.
        const int small_left = 248 + 8 * (hue - 1);
        pixels.push_back({small_left, 304, hue});
        pixels.push_back({small_left + 7, 320, hue});
        pixels.push_back({small_left + 4, 321, 0});
    }
    pixels.push_back({344, 312, 12});
    pixels.push_back({345, 312, 0});
    pixels.push_back({247, 312, 0});
    for (const Pixel& p : pixels)
        EXPECT_EQ(page.pixel(p.x, p.y), p.attribute) << "pixel (" << p.x << ", " << p.y << ")";
}

TEST(ReadyMadePage, ShowsTheChartOnItsOwnPaletteFromEditorKeyOrMenu) {
    for (const std::string keys : {"R", "r", "MR", "mr"}) {
        SCOPED_TRACE(keys);
        const scenario::Run run = scenario::run_script(to_editor + keys + "{SNAP page}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        expect_page(run.snap("page"));
    }
}

// The typed text follows the prompt in the numbers' attribute.
TEST(ReadyMadePage, EchoesTheEntryAfterItsPrompt) {
    const scenario::Run run = scenario::run_script(to_editor + "R12{SNAP typing}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    editor_expect::text_at(run.snap("typing"), 26, 27, "? 12", 'F');
}

// ---- Back in the editor

struct ShownBox {
    Colour levels;
    uint32_t value = 0;
};

// A box's levels line and value line in the editor.
ShownBox shown_box(const scenario::Snapshot& snap, int box) {
    constexpr int columns[] = {6, 21, 35, 50, 65};
    const int row = 5 + 7 * ((box - 1) / 5);
    const int column = columns[(box - 1) % 5];
    ShownBox shown;
    std::istringstream levels(snap.at(row, column, 13));
    levels >> shown.levels.red >> shown.levels.green >> shown.levels.blue;
    std::istringstream value(snap.at(row + 1, column, 9));
    value >> shown.value;
    return shown;
}

// Every box shows its levels and their colour value, and its palette entry has that
// value; the background and the frames have the editor's own colours.
void expect_consistent_editor(const scenario::Snapshot& snap, uint32_t background) {
    for (int box = 1; box <= 14; ++box) {
        const ShownBox shown = shown_box(snap, box);
        EXPECT_EQ(shown.value, shown.levels.value()) << "box " << box;
        EXPECT_EQ(snap.palette[box + 1], shown.value) << "box " << box;
    }
    EXPECT_EQ(snap.palette[0], background);
    EXPECT_EQ(snap.palette[1], 4144959u);
    editor_expect::text_at(snap, 20, 67, "OPEN: F2", '1');
    editor_expect::text_at(snap, 23, 17, "Press B to select background.", '1');
}

// All 44 palettes, one after the other in one run, each chosen by its number: a full
// palette gives exactly its 14 boxes, a middle-colour palette puts its middle colour in
// box 1 and the shades derived from it in the others.
TEST(ReadyMadeLoad, EveryPaletteReachesTheEditor) {
    const std::map<int, Colour> middle = charted_middle_colours();
    const std::map<int, std::array<Colour, 14>> full = charted_full_palettes();
    std::string script = to_editor;
    for (int number = 1; number <= 44; ++number)
        script += "R" + std::to_string(number) + "{ENTER}{SNAP p" + std::to_string(number) + "}";
    const scenario::Run run = scenario::run_script(script);
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(run.events, std::vector<std::string>{"end"}) << dump_events(run);

    for (int number = 1; number <= 44; ++number) {
        SCOPED_TRACE("palette " + std::to_string(number));
        const scenario::Snapshot snap = run.snap("p" + std::to_string(number));
        expect_consistent_editor(snap, 2039583);
        if (auto it = full.find(number); it != full.end()) {
            for (int box = 1; box <= 14; ++box)
                EXPECT_EQ(shown_box(snap, box).levels, it->second[box - 1]) << "box " << box;
        } else {
            ASSERT_TRUE(middle.count(number));
            EXPECT_EQ(shown_box(snap, 1).levels, middle.at(number));
        }
    }
}

// The shades of two middle colours, box by box: red 36 alone (palette 1) and the greys.
TEST(ReadyMadeLoad, MiddleColourPalettesAreShadedFromLightToDark) {
    using Row = std::array<int, 14>;
    const Row red36 = {36, 34, 32, 30, 28, 44, 42, 40, 38, 36, 52, 50, 48, 46};
    const Row grey31 = {31, 28, 25, 22, 19, 42, 39, 36, 33, 30, 53, 50, 47, 44};
    const scenario::Run run = scenario::run_script(to_editor + "R1{ENTER}{SNAP red}R44{ENTER}{SNAP grey}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot red = run.snap("red");
    const scenario::Snapshot grey = run.snap("grey");
    for (int box = 1; box <= 14; ++box) {
        EXPECT_EQ(shown_box(red, box).levels, (Colour{red36[box - 1], 0, 0})) << "box " << box;
        const int g = grey31[box - 1];
        EXPECT_EQ(shown_box(grey, box).levels, (Colour{g, g, g})) << "box " << box;
        EXPECT_EQ(grey.palette[box + 1], (Colour{g, g, g}).value()) << "box " << box;
    }
}

// The loaded palette keeps the user's background, which is selected afterwards: the next
// up arrow steps the background, not a box.
TEST(ReadyMadeLoad, KeepsTheBackgroundAndSelectsIt) {
    for (const std::string number : {"38", "5"}) {
        SCOPED_TRACE(number);
        const scenario::Run run =
            scenario::run_script(to_editor + "{UP}{UP}R" + number + "{ENTER}{SNAP loaded}{UP}{SNAP stepped}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        const scenario::Snapshot loaded = run.snap("loaded");
        expect_consistent_editor(loaded, 2039583 + 2);
        EXPECT_EQ(loaded.at(27, 3, 10), "33  31  31");
        const scenario::Snapshot stepped = run.snap("stepped");
        EXPECT_EQ(stepped.palette[0], 2039583u + 3);
        for (int attribute = 2; attribute <= 15; ++attribute)
            EXPECT_EQ(stepped.palette[attribute], loaded.palette[attribute]) << attribute;
    }
}

// Palette 38 gives box 1 the value 36 and box 14 the value 2631720; palette 42 gives box
// 1 the value 1966080. Loading a full palette twice in a row gives the same screen.
TEST(ReadyMadeLoad, FullPaletteValuesAndAReloadGiveTheSameScreen) {
    const scenario::Run run = scenario::run_script(
        to_editor + "R38{ENTER}{SNAP first}R38{ENTER}{SNAP again}R42{ENTER}{SNAP cools}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot first = run.snap("first");
    EXPECT_EQ(first.palette[2], 36u);
    EXPECT_EQ(first.palette[15], 2631720u);
    EXPECT_EQ(first.at(6, 6, 9), " 36      ");
    EXPECT_EQ(first.at(20, 50, 9), " 2631720 ");
    const scenario::Snapshot again = run.snap("again");
    EXPECT_EQ(first_difference(first, again), "");
    EXPECT_EQ(again.palette, first.palette);
    EXPECT_EQ(run.snap("cools").palette[2], 1966080u);
}

// How the typed entry is read: blanks are skipped, the number stops at the first
// character that does not fit, a fraction within 1..44 loads palette 1, and everything
// outside 1..44 closes the page with the editor as it was.
TEST(ReadyMadeEntry, TypedNumbersChooseOrClose) {
    const std::map<int, Colour> middle = charted_middle_colours();
    struct Case {
        std::string typed;
        int palette;  // 0: the page closes
    };
    const Case cases[] = {
        {"", 0},     {"99", 0},   {"0", 0},    {"45", 0},  {"-1", 0},   {"100", 0},
        {"0.5", 0},  {"44.5", 0}, {"abc", 0},  {"2.5", 1}, {"43.9", 1}, {"7 blue", 7},
        {"1 2", 12}, {"1e1", 10}, {" 36", 36}, {"44", 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        const scenario::Run run =
            scenario::run_script(to_editor + "{SNAP before}R" + c.typed + "{ENTER}{SNAP after}");
        ASSERT_EQ(run.exit_status, 0) << dump_events(run);
        EXPECT_EQ(run.events, std::vector<std::string>{"end"}) << dump_events(run);
        const scenario::Snapshot before = run.snap("before");
        const scenario::Snapshot after = run.snap("after");
        if (c.palette == 0) {
            EXPECT_EQ(first_difference(before, after), "");
            EXPECT_EQ(after.palette, before.palette);
        } else {
            expect_consistent_editor(after, 2039583);
            EXPECT_EQ(shown_box(after, 1).levels, middle.at(c.palette));
        }
    }
}

// Closed from the menu's R the editor comes back the same way.
TEST(ReadyMadeEntry, ClosingFromTheMenuRestoresTheEditor) {
    const scenario::Run run = scenario::run_script(to_editor + "{SNAP before}Mr99{ENTER}{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(first_difference(run.snap("before"), run.snap("after")), "");
    EXPECT_EQ(run.snap("after").palette, run.snap("before").palette);
}

// A number beyond the single range cannot be stored: the overflow is reported, and,
// answered Yes, the entry counts as no number and closes the page; the number of the
// earlier visit is not used again.
TEST(ReadyMadeEntry, OverflowIsReportedAndClosesThePage) {
    // Palette 5, then box 1's red one step up, so that loading 5 again would show.
    const scenario::Run run =
        scenario::run_script(to_editor + "R5{ENTER}F1{ENTER}{UP}{SNAP before}R1E99{ENTER}{YES}{SNAP after}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(run.events, (std::vector<std::string>{"error 6 Overflow box yes", "end"})) << dump_events(run);
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot after = run.snap("after");
    EXPECT_EQ(shown_box(before, 1).levels, (Colour{49, 34, 0}));
    expect_consistent_editor(after, 2039583);
    EXPECT_EQ(shown_box(after, 1).levels, (Colour{49, 34, 0}));
    EXPECT_EQ(after.palette, before.palette);
}

}  // namespace
