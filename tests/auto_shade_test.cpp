// Auto-shade: the shading arithmetic and ramps on the state, its two pages driven by
// typed keys on the runtime, and one run through the real planner from the editor.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "planner/planner.h"
#include "platform/frontend.h"
#include "platform/page.h"
#include "platform/runtime.h"
#include "platform/text_readback.h"
#include "tests/scenario.h"

namespace {

using Row14 = std::array<float, 14>;

// A front end that types a list of keys, one per wait, and remembers what the
// planner showed. An empty key takes a picture of the page text instead.
class TypingFrontend : public platform::Frontend {
public:
    void wait_for_input(platform::Runtime& runtime, const platform::PlannerWait&) override {
        if (keys.empty()) throw platform::ProgramEnded{99};
        const std::string key = keys.front();
        keys.pop_front();
        if (key.empty())
            pictures.push_back(platform::read_page_text(runtime.copy_page()));
        else
            runtime.keyboard().press({key, 0});
    }
    void timer_polled(platform::Runtime&) override {}
    double clock_seconds() override { return 43200; }
    bool ask_continue(const platform::ErrorReport& report) override {
        errors.push_back(report.number);
        return true;
    }
    void beep() override { ++beeps; }
    void print_page(const std::vector<std::string>&) override {}

    void type(const std::string& text) {
        for (char c : text) keys.emplace_back(1, c);
    }
    void enter(const std::string& entry) {
        type(entry);
        keys.emplace_back("\r");
    }
    void picture() { keys.emplace_back(); }

    std::deque<std::string> keys;
    std::vector<platform::PageText> pictures;
    std::vector<int> errors;
    int beeps = 0;
};

std::string row_text(const platform::PageText& text, int row, int column, int length) {
    std::string out;
    for (int c = column; c < column + length; ++c) {
        const int code = text[row - 1][c - 1].code;
        out += code == 0 ? ' ' : (code > 31 && code < 127 ? static_cast<char>(code) : '#');
    }
    return out;
}

class AutoShade : public ::testing::Test {
protected:
    AutoShade() : rt(frontend), planner(rt) {
        rt.set_screen_mode(12);
        // An editor-like screen: a background, white frames and text, and a palette
        // in which every box has a colour of its own.
        rt.set_palette_entry(0, 2039583);
        rt.set_palette_entry(1, 4144959);
        for (int slot = 2; slot <= 15; ++slot) rt.set_palette_entry(slot, slot * 65793 % 4144959 & 0x3F3F3F);
        rt.set_color(1);
        planner.slot = 20;
        planner.channel = 2;
    }

    // Runs Auto-shade as the editor's S key does; false when it wanted more keys.
    bool run_auto_shade() {
        try {
            planner.auto_shade();
            return true;
        } catch (const platform::ProgramEnded&) {
            return false;
        }
    }

    platform::PageImage page() const { return rt.copy_page(); }
    platform::PageText text() const { return platform::read_page_text(rt.copy_page()); }

    // Every box's levels, colour value and palette entry.
    void expect_boxes(const Row14& red, const Row14& green, const Row14& blue) {
        const platform::PageImage now = page();
        for (int box = 1; box <= 14; ++box) {
            const int slot = box + 1;
            const float r = red[box - 1], g = green[box - 1], b = blue[box - 1];
            EXPECT_EQ(planner.red_level[slot], r) << "box " << box;
            EXPECT_EQ(planner.green_level[slot], g) << "box " << box;
            EXPECT_EQ(planner.blue_level[slot], b) << "box " << box;
            const float value = 65536 * b + 256 * g + r;
            EXPECT_EQ(planner.palette_value[slot], value) << "box " << box;
            EXPECT_EQ(now.palette[slot], static_cast<uint32_t>(value)) << "box " << box;
        }
        EXPECT_EQ(now.palette[0], 2039583u);  // the background and the frames keep theirs
        EXPECT_EQ(now.palette[1], 4144959u);
    }

    void expect_rows_blank(const platform::PageText& shown, int first, int last, int width = 76) {
        for (int row = first; row <= last; ++row)
            EXPECT_EQ(row_text(shown, row, 1, width), std::string(width, ' ')) << "row " << row;
    }

    TypingFrontend frontend;
    platform::Runtime rt;
    planner::Planner planner;
};

Row14 same(float level) {
    Row14 row;
    row.fill(level);
    return row;
}

// The worked examples, on the state: middle colours through the shading step, and
// typed anchors straight into the ramps.
TEST_F(AutoShade, WorkedExamplesGiveEveryBox) {
    struct Case {
        const char* name;
        bool from_middle;  // else the three anchors are given
        std::array<float, 3> middle, light, dark;
        Row14 red, green, blue;
    };
    const Row14 grey31 = {31, 28, 25, 22, 19, 42, 39, 36, 33, 30, 53, 50, 47, 44};
    const Row14 tie30 = {30, 27, 24, 21, 18, 41, 38, 35, 32, 29, 52, 49, 46, 43};
    const Row14 tie10 = {10, 9, 8, 7, 6, 13, 12, 11, 10, 9, 16, 15, 14, 13};
    const Row14 full = {32, 24, 16, 8, 0, 47, 39, 31, 23, 15, 62, 54, 46, 38};
    const Case cases[] = {
        {"red 36", true, {36, 0, 0}, {}, {},
         {36, 34, 32, 30, 28, 44, 42, 40, 38, 36, 52, 50, 48, 46}, same(0), same(0)},
        {"grey 31", true, {31, 31, 31}, {}, {}, grey31, grey31, grey31},
        {"40 30 20", true, {40, 30, 20}, {}, {},
         {40, 38, 36, 34, 32, 46, 44, 42, 40, 38, 52, 50, 48, 46},
         {30, 29, 28, 27, 26, 34, 33, 32, 31, 30, 38, 37, 36, 35},
         {20, 19, 18, 17, 16, 23, 22, 21, 20, 19, 26, 25, 24, 23}},
        {"tie red green", true, {30, 30, 10}, {}, {}, tie30, tie30, tie10},
        {"tie green blue", true, {10, 30, 30}, {}, {}, tie10, tie30, tie30},
        {"white grey black", false, {32, 32, 32}, {63, 63, 63}, {0, 0, 0}, full, full, full},
        {"anchors equal", false, {20, 40, 60}, {20, 40, 60}, {20, 40, 60}, same(20), same(40), same(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planner.mid_r = c.middle[0], planner.mid_g = c.middle[1], planner.mid_b = c.middle[2];
        if (c.from_middle) {
            planner.light_r = planner.light_g = planner.light_b = -7;  // stale values play no part
            planner.dark_r = planner.dark_g = planner.dark_b = 77;
            planner.shading_step();
        } else {
            planner.light_r = c.light[0], planner.light_g = c.light[1], planner.light_b = c.light[2];
            planner.dark_r = c.dark[0], planner.dark_g = c.dark[1], planner.dark_b = c.dark[2];
        }
        planner.shade_ramps();
        expect_boxes(c.red, c.green, c.blue);
        EXPECT_TRUE(frontend.errors.empty());
    }
}

TEST_F(AutoShade, ShadingStepEndsAndSteps) {
    planner.mid_r = 40, planner.mid_g = 30, planner.mid_b = 20;
    planner.shading_step();
    EXPECT_EQ(planner.light_r, 53);
    EXPECT_EQ(planner.light_g, 39.75f);
    EXPECT_EQ(planner.light_b, 26.5f);
    EXPECT_NEAR(planner.dark_r, 30.1887, 1e-4);
    EXPECT_NEAR(planner.dark_g, 22.6415, 1e-4);
    EXPECT_NEAR(planner.dark_b, 15.0943, 1e-4);
    planner.shade_ramps();
    EXPECT_EQ(planner.step_dark_r, 2);
    EXPECT_EQ(planner.step_dark_g, 1);
    EXPECT_EQ(planner.step_dark_b, 1);
    EXPECT_EQ(planner.step_light_r, 6);
    EXPECT_EQ(planner.step_light_g, 4);
    EXPECT_EQ(planner.step_light_b, 3);

    planner.mid_r = 30, planner.mid_g = 30, planner.mid_b = 10;
    planner.shading_step();
    EXPECT_EQ(planner.light_r, 53);
    EXPECT_EQ(planner.light_g, 53);
    EXPECT_EQ(planner.light_b, 530.0f / 30.0f);
    EXPECT_EQ(planner.dark_r, planner.dark_g);

    planner.mid_r = 36, planner.mid_g = 0, planner.mid_b = 0;
    planner.shading_step();
    EXPECT_EQ(planner.light_g, 0);
    EXPECT_EQ(planner.dark_g, 0);
    EXPECT_NEAR(planner.dark_r, 24.4528, 1e-4);
}

// Single precision decides the last bit: 53 x 25.55 / 53 comes back a hair below
// 25.55, and 25.55 squared over that a hair above it, so both steps are -1 and the
// rows climb. Worked in double precision, every box would be 25.55.
TEST_F(AutoShade, SinglePrecisionDecidesTheLastBit) {
    planner.mid_r = 25.55f, planner.mid_g = 53, planner.mid_b = 0;
    planner.shading_step();
    EXPECT_LT(planner.light_r, planner.mid_r);
    EXPECT_GT(planner.dark_r, planner.mid_r);
    planner.shade_ramps();
    EXPECT_EQ(planner.step_dark_r, -1);
    EXPECT_EQ(planner.step_light_r, -1);
    const float climb[14] = {0, 1, 2, 3, 4, -1, 0, 1, 2, 3, -2, -1, 0, 1};
    const int shown_red[14] = {26, 27, 28, 29, 30, 25, 26, 27, 28, 29, 24, 25, 26, 27};
    const platform::PageImage now = page();
    for (int box = 1; box <= 14; ++box) {
        const float red = 25.55f + climb[box - 1];
        EXPECT_EQ(planner.red_level[box + 1], red) << box;
        EXPECT_EQ(planner.palette_value[box + 1], 13568 + red) << box;
        // The fraction of the red level alone is rounded away by the palette.
        EXPECT_EQ(now.palette[box + 1], static_cast<uint32_t>(13568 + shown_red[box - 1])) << box;
    }
    EXPECT_TRUE(frontend.errors.empty());
}

TEST_F(AutoShade, RampsBlankTheValueLinesAndReprintTheLegend) {
    rt.locate_cursor(5, 6);
    rt.print_string(" 36  49  25  ");
    rt.locate_cursor(20, 50);
    rt.print_string(" 1650980       ");
    rt.locate_cursor(16, 65);
    rt.print_string("77");  // a number the box chooser left in a box's colour
    planner.mid_r = 31, planner.mid_g = 31, planner.mid_b = 31;
    planner.shading_step();
    planner.shade_ramps();
    const platform::PageText shown = text();
    for (int row : {5, 6, 12, 13, 19, 20}) EXPECT_EQ(row_text(shown, row, 6, 71), std::string(71, ' '));
    EXPECT_EQ(row_text(shown, 15, 65, 14), " 1  2  3  4  5");
    EXPECT_EQ(row_text(shown, 16, 65, 14), " 6  7  8  9 10");
    EXPECT_EQ(row_text(shown, 17, 65, 14), "11 12 13 14   ");
    EXPECT_EQ(shown[15][65].attribute, 1);
}

// A middle-colour ready-made palette: no page, nothing asked, the stored middle colour
// shaded, and the flag left for the editor's redisplay.
TEST_F(AutoShade, ReadyMadePathShowsNoPage) {
    rt.locate_cursor(23, 5);
    rt.print_string("untouched");
    planner.ready_made_picked = 1;
    planner.mid_r = 40, planner.mid_g = 30, planner.mid_b = 20;
    planner.light_r = planner.dark_r = 5;  // stored by the ready-made data; replaced
    ASSERT_TRUE(run_auto_shade());  // no key is typed, so no wait may happen
    EXPECT_EQ(planner.ready_made_picked, 1);
    EXPECT_EQ(planner.light_r, 53);
    EXPECT_EQ(row_text(text(), 23, 5, 9), "untouched");
    EXPECT_EQ(page().palette[12], 1713716u);  // box 11 (52,38,26)
    EXPECT_EQ(page().palette[15], 1516334u);  // box 14 (46,35,23)
    EXPECT_EQ(frontend.beeps, 0);
}

TEST_F(AutoShade, ThreeBoxPageByKeys) {
    planner.quit_shade = 1;  // left by a run that F5 abandoned in its closing step
    rt.locate_cursor(27, 64);
    rt.print_string("Auto-Shade :  S");
    frontend.type("x");
    frontend.keys.push_back(platform::key::extended('H'));
    frontend.type("\r\x1b");
    frontend.picture();  // the choice page, keys dropped
    frontend.type("Z");
    frontend.picture();  // the three-box page before the first entry
    for (const char* entry : {"63", "63", "63", "32", "32", "32", "0", "0"}) frontend.enter(entry);
    frontend.picture();  // before the ninth entry
    frontend.enter("0");
    ASSERT_TRUE(run_auto_shade());
    EXPECT_TRUE(frontend.keys.empty());
    ASSERT_EQ(frontend.pictures.size(), 3u);

    const platform::PageText& choice = frontend.pictures[0];
    EXPECT_EQ(row_text(choice, 23, 5, 35), "Set box 1 only, as middle value : Q");
    EXPECT_EQ(row_text(choice, 26, 5, 35), "Set boxes 11, 1, and 5          : Z");
    EXPECT_EQ(row_text(choice, 27, 64, 15), std::string(15, ' '));  // the function list is gone

    const platform::PageText& first = frontend.pictures[1];
    EXPECT_EQ(row_text(first, 22, 2, 54), "Box 11 red    ? " + std::string(7, ' ') + "Box 1 red" +
                                              std::string(13, ' ') + "Box 5 red");
    EXPECT_EQ(row_text(first, 26, 59, 12), "(enter 99 to");
    EXPECT_EQ(row_text(first, 27, 61, 15), "quit this page)");
    EXPECT_EQ(row_text(first, 28, 8, 41), "Box 11 blue  >= box 1 blue  >= box 5 blue");
    EXPECT_EQ(row_text(frontend.pictures[2], 24, 60, 2), "? ");
    EXPECT_EQ(row_text(frontend.pictures[2], 23, 60, 3), "? 0");

    const Row14 full = {32, 24, 16, 8, 0, 47, 39, 31, 23, 15, 62, 54, 46, 38};
    expect_boxes(full, full, full);
    EXPECT_EQ(planner.quit_shade, 0);
    EXPECT_EQ(planner.step_dark_r, 8);
    EXPECT_EQ(planner.step_light_b, 15);
    expect_rows_blank(text(), 21, 28);
    EXPECT_EQ(page().at(48, 456), 0);  // the frame's bottom edge, below row 28, is gone
    EXPECT_EQ(page().at(400, 440), 0);
    EXPECT_EQ(planner.slot, 20);
    EXPECT_EQ(planner.channel, 2);
    EXPECT_EQ(frontend.beeps, 0);
}

TEST_F(AutoShade, MiddleValuePageByKeys) {
    frontend.type("q");
    frontend.picture();
    frontend.enter("40");
    frontend.enter(" 3 0 ");  // blanks are skipped inside a number
    frontend.enter("20abc");
    ASSERT_TRUE(run_auto_shade());
    const platform::PageText& asked = frontend.pictures[0];
    EXPECT_EQ(row_text(asked, 23, 5, 39), std::string(25, ' ') + "Red   : ? " + std::string(4, ' '));
    EXPECT_EQ(row_text(asked, 24, 5, 11), "Enter 99 to");
    EXPECT_EQ(row_text(asked, 26, 5, 15), "quit this page.");
    EXPECT_EQ(row_text(asked, 24, 50, 13), "( Values must");
    EXPECT_EQ(row_text(asked, 26, 50, 17), "  not exceed 53 )");
    EXPECT_EQ(row_text(asked, 25, 30, 12), "Green :     ");
    expect_boxes({40, 38, 36, 34, 32, 46, 44, 42, 40, 38, 52, 50, 48, 46},
                 {30, 29, 28, 27, 26, 34, 33, 32, 31, 30, 38, 37, 36, 35},
                 {20, 19, 18, 17, 16, 23, 22, 21, 20, 19, 26, 25, 24, 23});
    expect_rows_blank(text(), 23, 27);
}

// A rejected entry beeps once and draws its page afresh: every entry is asked again
// from the first, and what was typed before is gone.
TEST_F(AutoShade, RejectedEntriesBeepAndStartThePageAgain) {
    struct Case {
        const char* name;
        char page;
        std::vector<std::string> typed;  // the last one is rejected
    };
    const Case cases[] = {
        {"light above 63", 'z', {"64"}},
        {"light below 0", 'z', {"63", "-1"}},
        {"middle above light", 'z', {"40", "40", "40", "41"}},
        {"middle above 63", 'z', {"63", "63", "63", "63.5"}},
        {"dark above middle", 'z', {"63", "63", "63", "32", "32", "32", "0", "0", "32.01"}},
        {"middle value 53.5", 'q', {"53.5"}},
        {"middle value 54", 'q', {"10", "54"}},
        {"middle value -1", 'q', {"10", "10", "-1"}},
        {"all zero", 'q', {"", "0", "abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frontend.pictures.clear();
        frontend.beeps = 0;
        frontend.type(std::string(1, c.page));
        for (const std::string& entry : c.typed) frontend.enter(entry);
        frontend.picture();  // the fresh page, at its first entry
        const bool three_box = c.page == 'z';
        const std::vector<std::string> good =
            three_box ? std::vector<std::string>{"63", "63", "63", "32", "32", "32", "0", "0", "0"}
                      : std::vector<std::string>{"31", "31", "31"};
        for (const std::string& entry : good) frontend.enter(entry);
        ASSERT_TRUE(run_auto_shade());
        EXPECT_EQ(frontend.beeps, 1);
        ASSERT_EQ(frontend.pictures.size(), 1u);
        const platform::PageText& fresh = frontend.pictures[0];
        if (three_box) {
            EXPECT_EQ(row_text(fresh, 22, 2, 54), "Box 11 red    ? " + std::string(7, ' ') + "Box 1 red" +
                                                      std::string(13, ' ') + "Box 5 red");
            EXPECT_EQ(row_text(fresh, 23, 2, 56), "Box 11 green" + std::string(11, ' ') + "Box 1 green" +
                                                      std::string(11, ' ') + "Box 5 green");
        } else {
            EXPECT_EQ(row_text(fresh, 23, 30, 14), "Red   : ?     ");
        }
        const Row14 full = {32, 24, 16, 8, 0, 47, 39, 31, 23, 15, 62, 54, 46, 38};
        const Row14 grey31 = {31, 28, 25, 22, 19, 42, 39, 36, 33, 30, 53, 50, 47, 44};
        const Row14& expected = three_box ? full : grey31;
        expect_boxes(expected, expected, expected);
    }
}

// 99 on any entry, also typed as 99.0, leaves with the palette, the levels and the
// value lines as they were, and the pages cleared.
TEST_F(AutoShade, NinetyNineQuitsFromEveryEntry) {
    const std::vector<std::string> three_box = {"63", "63", "63", "32", "32", "32", "0", "0", "0"};
    const std::vector<std::string> middle = {"31", "31", "31"};
    rt.locate_cursor(5, 6);
    rt.print_string(" 36  49  25  ");
    const platform::PageImage before = page();
    for (const char* quit : {"99", "99.0"}) {
        for (char page_key : {'z', 'q'}) {
            const std::vector<std::string>& entries = page_key == 'z' ? three_box : middle;
            for (size_t at = 0; at < entries.size(); ++at) {
                SCOPED_TRACE(std::string(quit) + " on page " + page_key + " entry " + std::to_string(at + 1));
                frontend.type(std::string(1, page_key));
                for (size_t i = 0; i < at; ++i) frontend.enter(entries[i]);
                frontend.enter(quit);
                ASSERT_TRUE(run_auto_shade());
                EXPECT_TRUE(frontend.keys.empty());
                EXPECT_EQ(planner.quit_shade, 0);
                EXPECT_EQ(page().palette, before.palette);
                for (int slot = 2; slot <= 15; ++slot) {
                    EXPECT_EQ(planner.red_level[slot], 0);
                    EXPECT_EQ(planner.palette_value[slot], 0);
                }
                const platform::PageText shown = text();
                expect_rows_blank(shown, 21, 28);
                EXPECT_EQ(row_text(shown, 5, 6, 13), " 36  49  25  ");
                EXPECT_EQ(page().at(48, 456), 0);
            }
        }
    }
    EXPECT_EQ(frontend.beeps, 0);
    EXPECT_TRUE(frontend.errors.empty());
}

// A fraction of a green or blue level puts bits outside the six-bit fields of the
// colour value: the palette refuses it with error 5 and keeps the old colour. A
// fraction of the red level alone is rounded away.
TEST_F(AutoShade, FractionalGreenOrBlueIsRefusedByThePalette) {
    struct Case {
        const char* name;
        std::array<const char*, 3> anchor;  // typed for box 11, box 1 and box 5 alike
        bool refused;
    };
    const Case cases[] = {
        {"green 30.5", {"10", "30.5", "10"}, true},
        {"blue 20.25", {"10", "10", "20.25"}, true},
        {"red 10.5", {"10.5", "10", "10"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frontend.errors.clear();
        const platform::PageImage before = page();
        frontend.type("z");
        for (int anchor = 0; anchor < 3; ++anchor)
            for (const char* level : c.anchor) frontend.enter(level);
        ASSERT_TRUE(run_auto_shade());
        const platform::PageImage after = page();
        const float value = 65536 * planner.mid_b + 256 * planner.mid_g + planner.mid_r;
        for (int slot = 2; slot <= 15; ++slot) {
            EXPECT_EQ(planner.palette_value[slot], value) << slot;  // the value carries the fraction
            if (c.refused) {
                EXPECT_EQ(after.palette[slot], before.palette[slot]) << slot;
            }
        }
        if (c.refused) {
            EXPECT_EQ(frontend.errors, std::vector<int>(14, 5));
        } else {
            EXPECT_TRUE(frontend.errors.empty());
            EXPECT_EQ(after.palette[2], 10u * 65536 + 10 * 256 + 10);  // 10.5 rounds to even
        }
    }
    // The same through the middle-value page and the shading step.
    frontend.errors.clear();
    frontend.type("q");
    for (const char* level : {"40", "30.5", "20"}) frontend.enter(level);
    ASSERT_TRUE(run_auto_shade());
    EXPECT_FALSE(frontend.errors.empty());
    for (int number : frontend.errors) EXPECT_EQ(number, 5);
}

// Whatever is typed is a number or 0; nothing divides by zero or reaches past the page.
TEST_F(AutoShade, OddTypingIsANumberOrZero) {
    // Text and an empty line read as 0, which the three-box page accepts everywhere.
    frontend.type("z");
    for (const char* entry : {"", "abc", "&H0", "  ", "0", "-0", "0e5", ",", ".0"}) frontend.enter(entry);
    ASSERT_TRUE(run_auto_shade());
    expect_boxes(same(0), same(0), same(0));
    EXPECT_EQ(frontend.beeps, 0);

    // A number beyond the single range cannot be stored (error 6); the entry keeps what
    // it held, here the 0 of the run before, and the page goes on to the next entry.
    planner.light_r = 0;
    frontend.type("z");
    frontend.enter("1e39");
    frontend.enter("99");
    frontend.errors.clear();
    ASSERT_TRUE(run_auto_shade());
    EXPECT_EQ(frontend.errors, std::vector<int>{6});
    EXPECT_EQ(planner.light_r, 0);
    EXPECT_EQ(planner.light_g, 99);
    EXPECT_EQ(frontend.beeps, 0);
    expect_boxes(same(0), same(0), same(0));

    // A tiny middle colour: the shading step divides only by non-zero numbers.
    frontend.keys.clear();
    frontend.errors.clear();
    frontend.type("q");
    for (const char* entry : {"1e-45", "0", "0"}) frontend.enter(entry);
    ASSERT_TRUE(run_auto_shade());
    EXPECT_EQ(planner.light_r, 53);
    EXPECT_EQ(planner.dark_r, 0);
    EXPECT_TRUE(frontend.errors.empty());
}

// The editor's S key, both pages' ways back to the editor, and the editor redrawn.
TEST(AutoShadeScenario, FromTheEditorAndBack) {
    const scenario::Run run = scenario::run_script(
        "xS"  // the title, then help page 1 starts the editor
        "{SNAP editor}"
        "S{SNAP choice}"
        "z"
        "63{ENTER}63{ENTER}63{ENTER}32{ENTER}32{ENTER}32{ENTER}0{ENTER}0{ENTER}0{ENTER}"
        "{SNAP shaded}"
        "{UP}{SNAP stepped}"
        "sq99{ENTER}{SNAP quit}{F1}x");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;

    const scenario::Snapshot editor = run.snap("editor");
    const scenario::Snapshot choice = run.snap("choice");
    EXPECT_EQ(choice.at(23, 5, 35), "Set box 1 only, as middle value : Q");
    EXPECT_EQ(choice.at(27, 64, 15), std::string(15, ' '));

    const scenario::Snapshot shaded = run.snap("shaded");
    const uint32_t full[14] = {32, 24, 16, 8, 0, 47, 39, 31, 23, 15, 62, 54, 46, 38};
    for (int box = 1; box <= 14; ++box)
        EXPECT_EQ(shaded.palette[box + 1], full[box - 1] * 65793u) << box;
    EXPECT_EQ(shaded.palette[0], editor.palette[0]);
    EXPECT_EQ(shaded.palette[1], editor.palette[1]);
    // The redisplay has printed the new values and rebuilt the function list and prompts.
    EXPECT_EQ(shaded.at(5, 6, 13), " 32  32  32  ");
    EXPECT_EQ(shaded.at(6, 6, 10), " 2105376  ");
    EXPECT_EQ(shaded.at(20, 50, 9), " 2500134 ");
    EXPECT_EQ(shaded.at(27, 64, 15), "Auto-Shade :  S");
    EXPECT_EQ(shaded.at(23, 17, 29), "Press B to select background.");
    EXPECT_EQ(shaded.at(25, 5, 6), "GROUND");
    for (int row = 21; row <= 30; ++row) EXPECT_EQ(shaded.row(row), editor.row(row)) << "row " << row;
    // The background is the selected slot afterwards: the up arrow steps it.
    const scenario::Snapshot stepped = run.snap("stepped");
    EXPECT_NE(stepped.palette[0], shaded.palette[0]);
    EXPECT_EQ(stepped.palette[2], shaded.palette[2]);

    const scenario::Snapshot quit = run.snap("quit");
    EXPECT_EQ(quit.palette, stepped.palette);
    EXPECT_EQ(quit.at(5, 6, 13), " 32  32  32  ");
    EXPECT_EQ(quit.at(27, 64, 15), "Auto-Shade :  S");
}

}  // namespace
