#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace platform::headless {

// One item of a key script: a key press or a directive, with where it stands.
struct ScriptItem {
    enum class Kind { key, snap, wait, yes, no, close };
    Kind kind = Kind::key;
    KeyPress key;          // Kind::key
    std::string name;      // Kind::snap: the snapshot's file name stem
    double seconds = 0;    // Kind::wait
    int line = 1;          // 1-based, in characters
    int column = 1;
};

struct ScriptError {
    int line = 1;
    int column = 1;
    std::string message;
};

struct KeyScript {
    std::vector<ScriptItem> items;
    std::optional<ScriptError> error;  // set when the script is unusable; items then empty
};

// Parses a UTF-8 key script: every character is one key except line ends, which are
// ignored; "{{" and "}}" are literal braces; braces name the other keys ({ENTER},
// {F1}, ...) and the directives {SNAP name}, {WAIT seconds}, {YES}, {NO}, {CLOSE}.
// Names are matched without regard to case.
KeyScript parse_key_script(std::string_view text);

// The key of a brace name such as "ENTER" or "F4"; nothing for an unknown name.
std::optional<KeyPress> named_key(std::string_view name);

}  // namespace platform::headless
