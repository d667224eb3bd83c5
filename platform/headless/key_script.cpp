#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform::headless {

namespace {

// The characters of code page 437 from 128 to 255, by their Unicode code points, so
// that a script can type them as the keyboard would deliver them.
constexpr std::array<char32_t, 128> code_page_upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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

// Decodes one UTF-8 character at text[i]; returns its length, 0 for a malformed one.
size_t decode_utf8(std::string_view text, size_t i, char32_t& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

bool valid_snapshot_name(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// Seconds of a {WAIT}: a plain decimal number. A very long wait would keep the planner
// polling for millions of passes, so it has an upper bound.
constexpr double longest_wait_seconds = 3600;

std::optional<double> parse_seconds(std::string_view text) {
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
                size_t code = 0;
                while (code < code_page_upper.size() && code_page_upper[code] != character) ++code;
                if (code == code_page_upper.size()) return fail(line, column, "a character that no key types");
                item.key = KeyPress{std::string(1, static_cast<char>(0x80 + code)), 0};
            }
            i += length;
            ++column;
        }
        script.items.push_back(std::move(item));
    }
    return script;
}

}  // namespace platform::headless
