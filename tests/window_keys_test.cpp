#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/window/key_map.h"

namespace {

using platform::KeyPress;
using platform::window::KeyModifiers;
using platform::window::key_press_for_key_down;
using platform::window::key_presses_for_text;
using platform::window::sdl_keycode_from_name;

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

struct KeyCase {
    const char* name;  // SDL's name of the key
    KeyModifiers modifiers;
    std::string code;  // empty: the key gives no key code of its own
    int function_key;
};

const KeyModifiers none{};
const KeyModifiers shift{.shift = true};
const KeyModifiers ctrl{.ctrl = true};
const KeyModifiers alt{.alt = true};
const KeyModifiers num_lock{.num_lock = true};

TEST(WindowKeys, KeyNamesGiveTheirKeyCodes) {
    const KeyCase cases[] = {
        {"Return", none, "\r", 0},
        {"Keypad Enter", none, "\r", 0},
        {"Backspace", none, "\b", 0},
        {"Escape", none, "\x1b", 0},
        {"Tab", none, "\t", 0},
        {"Tab", shift, ext(0x0F), 0},
        {"Up", none, ext('H'), 0},
        {"Down", none, ext('P'), 0},
        {"Left", none, ext('K'), 0},
        {"Right", none, ext('M'), 0},
        {"Home", none, ext('G'), 0},
        {"End", none, ext('O'), 0},
        {"PageUp", none, ext('I'), 0},
        {"PageDown", none, ext('Q'), 0},
        {"Insert", none, ext('R'), 0},
        {"Delete", none, ext('S'), 0},
        // The arrows keep their codes with a modifier held.
        {"Down", shift, ext('P'), 0},
        {"F1", none, ext(0x3B), 1},
        {"F2", none, ext(0x3C), 2},
        {"F4", none, ext(0x3E), 4},
        {"F5", none, ext(0x3F), 5},
        {"F10", none, ext(0x44), 10},
        {"F11", none, ext(0x85), 11},
        {"F12", none, ext(0x86), 12},
        // With Shift, Ctrl or Alt a function key is another key, which no trap counts.
        {"F1", shift, ext(0x54), 0},
        {"F4", alt, ext(0x6B), 0},
        {"F5", ctrl, ext(0x62), 0},
        {"F12", alt, ext(0x8C), 0},
        // The keypad is a cursor block without Num Lock; with it, it types digits.
        {"Keypad 8", none, ext('H'), 0},
        {"Keypad 2", none, ext('P'), 0},
        {"Keypad 0", none, ext('R'), 0},
        {"Keypad .", none, ext('S'), 0},
        {"Keypad 8", num_lock, "", 0},
        {"Keypad 5", none, "", 0},
        // Keys that type text arrive through the text they type.
        {"A", none, "", 0},
        {"A", shift, "", 0},
        {"1", none, "", 0},
        {"Space", none, "", 0},
        {"Left Shift", shift, "", 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t keycode = sdl_keycode_from_name(c.name);
        ASSERT_NE(keycode, 0) << "unknown key name";
        const auto press = key_press_for_key_down(keycode, c.modifiers);
        if (c.code.empty()) {
            EXPECT_FALSE(press.has_value());
        } else {
            ASSERT_TRUE(press.has_value());
            EXPECT_EQ(press->code, c.code);
            EXPECT_EQ(press->function_key, c.function_key);
        }
    }
}

TEST(WindowKeys, TypedTextGivesOneKeyPerCharacter) {
    const struct {
        const char* text;
        std::string codes;  // one character per key press
    } cases[] = {
        {"a", "a"},
        {"S", "S"},
        {"7", "7"},
        {" ", " "},
        {"c:\\colors\\blues.003", "c:\\colors\\blues.003"},
        {"{}~!,\"", "{}~!,\""},
        // Beyond ASCII, code page 437's characters type their codes; others drop out
        // whole (the euro sign), and so does text that is not UTF-8.
        {"caf\xc3\xa9", "caf\x82"},
        {"\xe2\x96\x91\xc2\xbd", "\xb0\xab"},
        {"a\xe2\x82\xac" "b", "ab"},
        {"a\xff" "b", "a"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto presses = key_presses_for_text(c.text);
        std::string codes;
        for (const KeyPress& press : presses) {
            ASSERT_EQ(press.code.size(), 1u);
            EXPECT_EQ(press.function_key, 0);
            codes += press.code;
        }
        EXPECT_EQ(codes, c.codes);
    }
}

}  // namespace
