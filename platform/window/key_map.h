#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/window/error_box.h"

namespace platform::window {

// The modifier keys held with a key, as far as they change its key code.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool num_lock = false;
};

// The key code of a key going down, for the keys that type no text: Enter, Backspace,
// Escape, Tab, the cursor block, the keypad without Num Lock and the function keys.
// Printable characters come from the text the key types (key_presses_for_text), so a
// key that types text gives nothing here. Takes an SDL key code.
std::optional<KeyPress> key_press_for_key_down(int32_t sdl_keycode, KeyModifiers modifiers);

// One key press per character typed: the printable ASCII characters as they are, and
// the characters of code page 437 beyond ASCII (accented letters, box drawing, Greek)
// as their codes 128..255, as the page's font draws them. Other characters, and the
// control characters, are dropped; so is text that is not well-formed UTF-8.
std::vector<KeyPress> key_presses_for_text(std::string_view utf8_text);

// What a key going down does in the unhandled-error box: Y and N answer, Enter and
// Space press the focused button, Tab and the left and right arrows move the focus.
// Every other key, Escape among them, does nothing there. Takes an SDL key code.
std::optional<ErrorBox::Key> error_box_key_for_key_down(int32_t sdl_keycode, KeyModifiers modifiers);

// The SDL key code of a key name such as "Down", "F5" or "Keypad 8" (0 when unknown).
int32_t sdl_keycode_from_name(const char* name);

}  // namespace platform::window
