#include "platform/window/error_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/page.h"
#include "platform/window/key_map.h"
#include "platform/window/page_window.h"

namespace {

using platform::ErrorReport;
using platform::page_height_px;
using platform::page_width_px;
using platform::window::ErrorBox;
using Key = ErrorBox::Key;
using Button = ErrorBox::Button;

const ErrorReport path_not_found{76, "Path not found", "planner/files/save_dialog.cpp:27",
                                 "Unhandled Error #76 - tintarium"};

constexpr uint32_t untouched = 0x12345678u;

struct Picture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t{page_width_px} * page_height_px, untouched);
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * page_width_px + x]; }
};

Picture drawn(const ErrorBox& box) {
    Picture picture;
    box.draw(picture.pixels.data(), page_width_px);
    return picture;
}

// The characters of `count` cells from (x, y) whose lit pixels are in `colour`: the
// lowest code whose glyph matches each cell, '?' where none does. The top and bottom
// pixel rows of a cell are left out: a button's outline runs there.
std::string read_text(const Picture& picture, int x, int y, int count, uint32_t colour) {
    std::string text;
    for (int cell = 0; cell < count; ++cell) {
        char found = '?';
        for (int code = 32; code < 127 && found == '?'; ++code) {
            bool same = true;
            for (int row = 1; row < 15 && same; ++row) {
                for (int column = 0; column < 8 && same; ++column) {
                    const bool lit = (platform::font_glyphs[code][row] & (0x80 >> column)) != 0;
                    same = lit == (picture.at(x + cell * 8 + column, y + row) == colour);
                }
            }
            if (same) found = static_cast<char>(code);
        }
        text += found;
    }
    return text;
}

// Everything outside the box's area is left as it was; everything inside is drawn.
void expect_drawn_exactly_over_its_area(const ErrorBox& box, const Picture& picture) {
    int outside_written = 0;
    int inside_untouched = 0;
    for (int y = 0; y < page_height_px; ++y) {
        for (int x = 0; x < page_width_px; ++x) {
            const bool inside = box.area().contains(x, y);
            if (!inside && picture.at(x, y) != untouched) ++outside_written;
            if (inside && picture.at(x, y) == untouched) ++inside_untouched;
        }
    }
    EXPECT_EQ(outside_written, 0);
    EXPECT_EQ(inside_untouched, 0);
}

TEST(ErrorBox, ShowsTitleTextAndButtonsCentredInThePageFont) {
    const ErrorBox box(path_not_found);
    const auto& area = box.area();
    EXPECT_EQ(area.x * 2 + area.width, page_width_px);
    EXPECT_EQ(area.y * 2 + area.height, page_height_px);
    EXPECT_EQ(box.title(), "Unhandled Error #76 - tintarium");
    EXPECT_EQ(box.lines(), (std::vector<std::string>{"Line: planner/files/save_dialog.cpp:27",
                                                     "Path not found", "", "Continue?"}));

    const Picture picture = drawn(box);
    expect_drawn_exactly_over_its_area(box, picture);
    // The title stands centred on the top row, in white on blue.
    const int title_x = area.x + (area.width - 31 * 8) / 2 / 8 * 8;
    EXPECT_EQ(read_text(picture, title_x, area.y, 31, 0xFFFFFFFFu), "Unhandled Error #76 - tintarium");
    EXPECT_EQ(picture.at(area.x + 1, area.y + 1), 0xFF0000AAu);
    // The text in black, a row below the title, two columns in.
    EXPECT_EQ(read_text(picture, area.x + 16, area.y + 32, 38, 0xFF000000u),
              "Line: planner/files/save_dialog.cpp:27");
    EXPECT_EQ(read_text(picture, area.x + 16, area.y + 48, 14, 0xFF000000u), "Path not found");
    EXPECT_EQ(read_text(picture, area.x + 16, area.y + 80, 9, 0xFF000000u), "Continue?");
    // The buttons on the row above the bottom one, side by side; Yes has the focus.
    const auto yes = box.button_area(Button::yes);
    const auto no = box.button_area(Button::no);
    EXPECT_EQ(yes.y, area.y + area.height - 32);
    EXPECT_EQ(no.y, yes.y);
    EXPECT_LT(yes.x + yes.width, no.x);
    EXPECT_EQ(read_text(picture, yes.x + 16, yes.y, 3, 0xFFFFFFFFu), "Yes");
    EXPECT_EQ(read_text(picture, no.x + 24, no.y, 2, 0xFF000000u), "No");
}

// However long the report, the box stays on the page with the question at its end,
// and draws nowhere else.
TEST(ErrorBox, LongOrOddReportsStayInsideThePage) {
    std::string every_byte;
    for (int c = 1; c < 256; ++c) every_byte += static_cast<char>(c);
    const ErrorReport reports[] = {
        {5, std::string(5000, 'm'), std::string(300, 'w'), std::string(200, 'T')},
        {5, every_byte, every_byte, every_byte},
        {5, std::string(60, '\n'), "", ""},
        {5, "", "", ""},
    };
    for (const ErrorReport& report : reports) {
        const ErrorBox box(report);
        const auto& area = box.area();
        EXPECT_GE(area.x, 16);
        EXPECT_GE(area.y, 16);
        EXPECT_LE(area.x + area.width, page_width_px - 16);
        EXPECT_LE(area.y + area.height, page_height_px - 16);
        ASSERT_FALSE(box.lines().empty());
        EXPECT_EQ(box.lines().back(), "Continue?");
        for (const std::string& line : box.lines())
            EXPECT_LE(static_cast<int>(line.size()) * 8 + 32, area.width);
        EXPECT_LE(static_cast<int>(box.title().size()) * 8, area.width);
        expect_drawn_exactly_over_its_area(box, drawn(box));
    }
}

struct KeyCase {
    std::vector<Key> keys;
    std::optional<bool> answer;  // after the last key; the keys before it answer nothing
    Button focused;
};

TEST(ErrorBox, KeysAnswerOrMoveTheFocus) {
    const KeyCase cases[] = {
        {{Key::yes}, true, Button::yes},
        {{Key::no}, false, Button::yes},
        {{Key::press_focused}, true, Button::yes},
        {{Key::focus_next, Key::press_focused}, false, Button::no},
        {{Key::focus_previous, Key::press_focused}, false, Button::no},
        {{Key::focus_next, Key::focus_next, Key::press_focused}, true, Button::yes},
        {{Key::focus_next, Key::focus_previous, Key::press_focused}, true, Button::yes},
        // Y and N answer whatever has the focus.
        {{Key::focus_next, Key::yes}, true, Button::no},
        {{Key::focus_next, Key::focus_next, Key::no}, false, Button::yes},
        {{Key::focus_next}, std::nullopt, Button::no},
    };
    for (const KeyCase& c : cases) {
        ErrorBox box(path_not_found);
        std::optional<bool> answer;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            answer = box.key_pressed(c.keys[i]);
            if (i + 1 < c.keys.size()) {
                ASSERT_FALSE(answer.has_value()) << "key " << i;
            }
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(box.focused(), c.focused);
        // The focused button is the one drawn in white on blue.
        const auto at = box.button_area(c.focused);
        EXPECT_EQ(drawn(box).at(at.x + 1, at.y + 1), 0xFF0000AAu);
    }
}

TEST(ErrorBox, AClickIsAPressAndAReleaseOnTheSameButton) {
    const ErrorBox reference(path_not_found);
    const auto yes = reference.button_area(Button::yes);
    const auto no = reference.button_area(Button::no);
    const struct Point {
        int x, y;
    } on_yes{yes.x + 3, yes.y + 8}, on_no{no.x + no.width - 1, no.y + no.height - 1},
        between{yes.x + yes.width, yes.y + 8}, on_title{reference.area().x + 20, reference.area().y + 4},
        off_page{-1, -1};
    const struct {
        Point down, up;
        std::optional<bool> answer;
        Button focused;
    } cases[] = {
        {on_yes, on_yes, true, Button::yes},
        {on_no, on_no, false, Button::no},
        // Down on one button and up elsewhere presses nothing; the focus stays moved.
        {on_no, on_yes, std::nullopt, Button::no},
        {on_no, off_page, std::nullopt, Button::no},
        {between, on_yes, std::nullopt, Button::yes},
        {on_title, on_title, std::nullopt, Button::yes},
        {off_page, off_page, std::nullopt, Button::yes},
    };
    for (const auto& c : cases) {
        ErrorBox box(path_not_found);
        box.mouse_pressed(c.down.x, c.down.y);
        EXPECT_EQ(box.mouse_released(c.up.x, c.up.y), c.answer);
        EXPECT_EQ(box.focused(), c.focused);
    }
    // A release without a press of its own presses nothing.
    ErrorBox box(path_not_found);
    EXPECT_EQ(box.mouse_released(on_yes.x, on_yes.y), std::nullopt);
}

// A storm of keys that neither answer nor press leaves the box waiting, with the
// focus where the moves put it.
TEST(ErrorBox, AKeyStormOfMovesAnswersNothing) {
    std::mt19937 random(9);
    ErrorBox box(path_not_found);
    int moves = 0;
    for (int i = 0; i < 10000; ++i) {
        const Key key = random() % 2 == 0 ? Key::focus_next : Key::focus_previous;
        ASSERT_FALSE(box.key_pressed(key).has_value());
        ++moves;
        EXPECT_EQ(box.focused(), moves % 2 == 0 ? Button::yes : Button::no);
    }
}

TEST(ErrorBox, OnlyItsKeysActInTheBox) {
    using platform::window::KeyModifiers;
    const KeyModifiers none{};
    const KeyModifiers shift{.shift = true};
    const KeyModifiers ctrl{.ctrl = true};
    const struct {
        const char* name;
        KeyModifiers modifiers;
        std::optional<Key> key;
    } cases[] = {
        {"Y", none, Key::yes},
        {"Y", shift, Key::yes},
        {"N", none, Key::no},
        {"N", shift, Key::no},
        {"Y", ctrl, std::nullopt},
        {"Return", none, Key::press_focused},
        {"Keypad Enter", none, Key::press_focused},
        {"Space", none, Key::press_focused},
        {"Tab", none, Key::focus_next},
        {"Tab", shift, Key::focus_previous},
        {"Right", none, Key::focus_next},
        {"Left", none, Key::focus_previous},
        {"Escape", none, std::nullopt},
        {"Up", none, std::nullopt},
        {"Down", none, std::nullopt},
        {"F1", none, std::nullopt},
        {"F4", none, std::nullopt},
        {"Backspace", none, std::nullopt},
        {"C", none, std::nullopt},
        {"1", none, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t keycode = platform::window::sdl_keycode_from_name(c.name);
        ASSERT_NE(keycode, 0) << "unknown key name";
        EXPECT_EQ(platform::window::error_box_key_for_key_down(keycode, c.modifiers), c.key);
    }
}

// A click lands on the page pixel under it, whatever the window's size and bars.
TEST(ErrorBox, WindowPointsMapToPagePixels) {
    const struct {
        int width, height, x, y;
        std::optional<std::pair<int, int>> page;
    } cases[] = {
        {640, 480, 0, 0, std::pair{0, 0}},
        {640, 480, 639, 479, std::pair{639, 479}},
        {1280, 960, 1279, 959, std::pair{639, 479}},
        {1280, 960, 3, 2, std::pair{1, 1}},
        // Bars left and right at scale 2: the page starts at x 60.
        {1400, 960, 59, 100, std::nullopt},
        {1400, 960, 60, 100, std::pair{0, 50}},
        {1400, 960, 1340, 100, std::nullopt},
        // A window smaller than the page shows it shrunk.
        {320, 240, 319, 239, std::pair{638, 478}},
        {640, 480, -1, 0, std::nullopt},
        {640, 480, 640, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x) +
                     "," + std::to_string(c.y));
        const auto point = platform::window::page_point(c.width, c.height, c.x, c.y);
        ASSERT_EQ(point.has_value(), c.page.has_value());
        if (point) {
            EXPECT_EQ(std::pair(point->x, point->y), *c.page);
        }
    }
}

}  // namespace
