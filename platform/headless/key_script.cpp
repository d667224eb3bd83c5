/*
 * Turns a key script's text into a list of items: each plain character is one key press, and
 * braces hold a named key, a function key, or a command (SNAP, WAIT, YES, NO, CLOSE). Each item
 * records the line and column where it starts. Parsing stops at the first problem and returns no
 * items, only its position and message.
 */
#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/code_page.h"

namespace platform::headless {

namespace {

// A non-empty code is typed as it stands; only when code is empty does the scan letter make an
// extended key.
struct NamedKey {
    std::string_view name;
    std::string_view code;  // an ordinary key's character
    char scan;              // an extended key's scan letter, when code is empty
};

constexpr std::array<NamedKey, 15> named_keys = {{
    {"ENTER", "\r", 0},  {"ESC", "\x1b", 0}, {"BKSP", "\b", 0},  {"TAB", "\t", 0},   {"SPACE", " ", 0},
    {"UP", "", 'H'},     {"DOWN", "", 'P'},  {"LEFT", "", 'K'},  {"RIGHT", "", 'M'}, {"HOME", "", 'G'},
    {"END", "", 'O'},    {"PGUP", "", 'I'},  {"PGDN", "", 'Q'},  {"INS", "", 'R'},   {"DEL", "", 'S'},
}};

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool valid_snapshot_name(std::string_view name) {
    // Names become file names in the output folder, so they hold at most 100 letters, digits, '_',
    // '-' and '.', and may not start with '.', which rules out '..' and hidden names.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// Seconds of a {WAIT}: a plain decimal number. A very long wait would keep the planner
// polling for millions of passes, so it has an upper bound.
constexpr double longest_wait_seconds = 3600;

std::optional<double> parse_seconds(std::string_view text) {
    // Only digits and '.' pass, so signs, exponents, "inf" and "nan" are refused before strtod;
    // strtod must then use the whole text, which refuses "1.2.3" or a lone ".".
    if (text.empty() || text.size() > 32) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    if (value < 0 || value > longest_wait_seconds) return std::nullopt;
    return value;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Reads the inside of one pair of braces into an item; an error message otherwise.
std::optional<std::string> parse_braced(std::string_view inside, ScriptItem& item) {
    const std::string_view content = trim(inside);
    // The first blank splits the name from its argument; the name is compared in upper case, so
    // {snap x} and {Snap x} are the same.
    const size_t blank = content.find_first_of(" \t");
    const std::string word = upper(content.substr(0, blank));
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view{} : trim(content.substr(blank));

    if (word == "SNAP") {
        if (!valid_snapshot_name(argument))
            return "{SNAP name} needs a name of letters, digits, '_', '-' and '.'";
        item.kind = ScriptItem::Kind::snap;
        item.name = std::string(argument);
        return std::nullopt;
    }
    if (word == "WAIT") {
        const std::optional<double> seconds = parse_seconds(argument);
        if (!seconds) return "{WAIT seconds} needs a number of seconds from 0 to 3600";
        item.kind = ScriptItem::Kind::wait;
        item.seconds = *seconds;
        return std::nullopt;
    }
    // Every name below takes no argument, so {ENTER 2} is refused.
    if (!argument.empty()) return "unknown name {" + std::string(content) + "}";
    if (word == "YES" || word == "NO" || word == "CLOSE") {
        item.kind = word == "YES" ? ScriptItem::Kind::yes
                    : word == "NO" ? ScriptItem::Kind::no
                                   : ScriptItem::Kind::close;
        return std::nullopt;
    }
    if (std::optional<KeyPress> key = named_key(word)) {
        item.kind = ScriptItem::Kind::key;
        item.key = *key;
        return std::nullopt;
    }
    return "unknown name {" + std::string(content) + "}";
}

}  // namespace

std::optional<KeyPress> named_key(std::string_view name) {
    const std::string wanted = upper(name);
    for (const NamedKey& named : named_keys) {
        if (named.name != wanted) continue;
        if (!named.code.empty()) return KeyPress{std::string(named.code), 0};
        return KeyPress{key::extended(named.scan), 0};
    }
    // Function keys run from F1 to Keyboard::trap_keys with one or two digits; F0 and F01 are
    // refused by the leading-zero check, and the number is returned with the key.
    if (wanted.size() >= 2 && wanted.size() <= 3 && wanted[0] == 'F') {
        int number = 0;
        for (size_t i = 1; i < wanted.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(wanted[i]))) return std::nullopt;
            number = number * 10 + (wanted[i] - '0');
        }
        if (wanted[1] != '0' && number >= 1 && number <= Keyboard::trap_keys)
            return KeyPress{key::function(number), number};
    }
    return std::nullopt;
}

KeyScript parse_key_script(std::string_view text) {
    KeyScript script;
    int line = 1;
    int column = 1;
    // Every error clears the items gathered so far, so a script comes back either wholly parsed or
    // empty with its error set.
    const auto fail = [&](int at_line, int at_column, std::string message) {
        script.items.clear();
        script.error = ScriptError{at_line, at_column, std::move(message)};
        return script;
    };

    size_t i = 0;
    // A byte-order mark at the start is not a key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < text.size()) {
        const char c = text[i];
        // A line feed starts a new line; a carriage return is skipped without moving the column,
        // so CRLF and LF files give the same positions.
        if (c == '\n') {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        ScriptItem item;
        item.line = line;
        item.column = column;
        // Doubled braces are tested before a lone brace, so '{{' types '{' rather than opening a
        // name.
        if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            item.key = KeyPress{"{", 0};
            i += 2;
            column += 2;
        } else if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            item.key = KeyPress{"}", 0};
            i += 2;
            column += 2;
        } else if (c == '}') {
            return fail(line, column, "a lone '}' (write '}}' for the brace key)");
        } else if (c == '{') {
            // The search stops at the first '}', line feed or '{', so braces must close on the
            // same line and cannot nest.
            const size_t close = text.find_first_of("}\n{", i + 1);
            if (close == std::string_view::npos || text[close] != '}')
                return fail(line, column, "'{' without its '}' on the same line (write '{{' for the brace key)");
            const std::string_view inside = text.substr(i + 1, close - i - 1);
            if (std::optional<std::string> message = parse_braced(inside, item))
                return fail(line, column, *message);
            // Columns count characters; the braces' content is ASCII when it is valid.
            column += static_cast<int>(close - i + 1);
            i = close + 1;
        } else {
            char32_t character = 0;
            const size_t length = decode_utf8(text, i, character);
            if (length == 0) return fail(line, column, "not UTF-8 text");
            if (character < 0x80) {
                item.key = KeyPress{std::string(1, static_cast<char>(character)), 0};
            } else {
                // The keyboard types code page 437's characters from 128 on.
                const std::optional<uint8_t> code = code_page_upper_code(character);
                // A character outside code page 437 has no key and stops the parse.
                if (!code) return fail(line, column, "a character that no key types");
                item.key = KeyPress{std::string(1, static_cast<char>(*code)), 0};
            }
            i += length;
            // Columns count decoded characters, not bytes: a two-byte character moves the column
            // by one.
            ++column;
        }
        script.items.push_back(std::move(item));
    }
    return script;
}

}  // namespace platform::headless
