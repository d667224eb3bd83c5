/*
 * Turns SDL key events and typed text into the runtime's key presses, and into the error box's
 * keys. Keys that type nothing go through a switch to one control character or to an extended key
 * built from a scan character. Printable keys give nothing there and arrive as text instead, which
 * is decoded as UTF-8 and kept one character at a time. The function keys carry their own number
 * only when no modifier is held. The keypad's digits become cursor keys only with Num Lock off.
 */
#include "platform/window/key_map.h"

#include <SDL.h>

#include "platform/code_page.h"

namespace platform::window {
namespace {

// Scan characters of the extended keys.
constexpr char scan_up = 'H';
constexpr char scan_down = 'P';
constexpr char scan_left = 'K';
constexpr char scan_right = 'M';
constexpr char scan_home = 'G';
constexpr char scan_end = 'O';
constexpr char scan_page_up = 'I';
constexpr char scan_page_down = 'Q';
constexpr char scan_insert = 'R';
constexpr char scan_delete = 'S';
constexpr char scan_back_tab = 0x0F;

// The press's number is 0 here; only an unmodified function key carries a number other than 0.
KeyPress plain(char code) { return KeyPress{std::string(1, code), 0}; }
KeyPress extended(char scan) { return KeyPress{key::extended(scan), 0}; }

// F1..F12 held with Shift, Ctrl or Alt have scan characters of their own and are not
// the function keys that traps count: Alt+F4 must not open the save dialog.
std::optional<KeyPress> function_key(int number, KeyModifiers modifiers) {
    // Only an unmodified F-key carries its number, so only these are counted as function keys.
    if (!modifiers.shift && !modifiers.ctrl && !modifiers.alt) return KeyPress{key::function(number), number};
    int scan = 0;
    // Alt is checked before Ctrl and Ctrl before Shift, so Ctrl+Alt+F2 uses the Alt block; F11 and
    // F12 count from a second set of bases, e.g. Ctrl+F3 is 0x5E + 3 - 1 = 0x60 and Shift+F11 is
    // 0x87.
    if (number <= 10) {
        const int first = modifiers.alt ? 0x68 : modifiers.ctrl ? 0x5E : 0x54;
        scan = first + number - 1;
    } else {
        const int first = modifiers.alt ? 0x8B : modifiers.ctrl ? 0x89 : 0x87;
        scan = first + number - 11;
    }
    // A modified F-key leaves as an ordinary extended key with number 0.
    return extended(static_cast<char>(scan));
}

// The keypad's cursor block, when Num Lock is off (with Num Lock on it types digits).
std::optional<char> keypad_scan(int32_t keycode) {
    switch (keycode) {
        case SDLK_KP_8: return scan_up;
        case SDLK_KP_2: return scan_down;
        case SDLK_KP_4: return scan_left;
        case SDLK_KP_6: return scan_right;
        case SDLK_KP_7: return scan_home;
        case SDLK_KP_1: return scan_end;
        case SDLK_KP_9: return scan_page_up;
        case SDLK_KP_3: return scan_page_down;
        case SDLK_KP_0: return scan_insert;
        case SDLK_KP_PERIOD: return scan_delete;
        default: return std::nullopt;
    }
}

}  // namespace

// The fixed keys come first; after them, the function keys, then the keypad.
std::optional<KeyPress> key_press_for_key_down(int32_t sdl_keycode, KeyModifiers modifiers) {
    switch (sdl_keycode) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return plain(13);
        case SDLK_BACKSPACE: return plain(8);
        case SDLK_ESCAPE: return plain(27);
        // Shift+Tab becomes the back-tab scan character; plain Tab is the control character 9.
        case SDLK_TAB: return modifiers.shift ? extended(scan_back_tab) : plain(9);
        case SDLK_UP: return extended(scan_up);
        case SDLK_DOWN: return extended(scan_down);
        case SDLK_LEFT: return extended(scan_left);
        case SDLK_RIGHT: return extended(scan_right);
        case SDLK_HOME: return extended(scan_home);
        case SDLK_END: return extended(scan_end);
        case SDLK_PAGEUP: return extended(scan_page_up);
        case SDLK_PAGEDOWN: return extended(scan_page_down);
        case SDLK_INSERT: return extended(scan_insert);
        case SDLK_DELETE: return extended(scan_delete);
        default: break;
    }
    if (sdl_keycode >= SDLK_F1 && sdl_keycode <= SDLK_F12) {
        // SDL's F1 to F12 codes run in sequence, so F5 gives 5.
        return function_key(static_cast<int>(sdl_keycode - SDLK_F1) + 1, modifiers);
    }
    // With Num Lock on, the keypad's digit arrives as text and this returns nothing.
    if (!modifiers.num_lock) {
        if (auto scan = keypad_scan(sdl_keycode)) return extended(*scan);
    }
    // Letters, digits and the other printable keys end here, because their press comes from the
    // text.
    return std::nullopt;
}

std::vector<KeyPress> key_presses_for_text(std::string_view utf8_text) {
    std::vector<KeyPress> presses;
    for (size_t i = 0; i < utf8_text.size();) {
        char32_t character = 0;
        // decode_utf8 returns how many bytes the character took; 0 ends the loop, dropping all the
        // text after it.
        const size_t length = decode_utf8(utf8_text, i, character);
        if (length == 0) break;
        i += length;
        // The printable ASCII range, 32 to 126, passes as it is.
        if (character >= 32 && character <= 126) {
            presses.push_back(plain(static_cast<char>(character)));
        } else if (const std::optional<uint8_t> code = code_page_upper_code(character)) {
            presses.push_back(plain(static_cast<char>(*code)));
        }
    }
    return presses;
}

// Y and N answer only without Ctrl or Alt; Enter, keypad Enter and Space all press whichever
// button has the focus.
std::optional<ErrorBox::Key> error_box_key_for_key_down(int32_t sdl_keycode, KeyModifiers modifiers) {
    using Key = ErrorBox::Key;
    // Held with Ctrl or Alt, Y and N type no letter, and answer nothing either.
    const bool typed = !modifiers.ctrl && !modifiers.alt;
    switch (sdl_keycode) {
        case SDLK_y: return typed ? std::optional(Key::yes) : std::nullopt;
        case SDLK_n: return typed ? std::optional(Key::no) : std::nullopt;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return Key::press_focused;
        case SDLK_TAB: return modifiers.shift ? Key::focus_previous : Key::focus_next;
        case SDLK_RIGHT: return Key::focus_next;
        case SDLK_LEFT: return Key::focus_previous;
        default: return std::nullopt;
    }
}

// SDL gives 0 for a name it does not know.
int32_t sdl_keycode_from_name(const char* name) { return SDL_GetKeyFromName(name); }

}  // namespace platform::window
