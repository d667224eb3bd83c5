/*
 * Converts between code page 437 bytes and Unicode, and compares host names without regard to
 * case. code_page_character reads its two tables for the codes below 32 and from 128 up, and
 * passes 32..126 through as ASCII. code_page_upper_code searches the upper table the other way
 * round, and code_page_text_to_utf8 feeds the upper codes' characters to append_utf8.
 * caseless_character_at joins decode_utf8 with code_page_capital, so it yields the same value for
 * both cases of a letter that has both. The tables are constant and nothing else is shared, so the
 * functions can be called in any order.
 */
#include "platform/code_page.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Codes 0..31 and 128..255, sixteen to a line; 32..126 are ASCII and 127 is "⌂".
// clang-format off
constexpr std::array<char32_t, 32> low_characters = {
    U'\0', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};
constexpr std::array<char32_t, 128> high_characters = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

// The small letters beyond ASCII whose capitals the code page holds too.
constexpr std::array<std::pair<char32_t, char32_t>, 8> small_and_capital = {{
    {U'ç', U'Ç'}, {U'ü', U'Ü'}, {U'é', U'É'}, {U'ä', U'Ä'}, {U'å', U'Å'}, {U'æ', U'Æ'}, {U'ö', U'Ö'}, {U'ñ', U'Ñ'},
}};

// Above every Unicode character: where a byte that is no UTF-8 stands in comparisons.
constexpr char32_t malformed_byte_base = 0x110000;

}  // namespace

char32_t code_page_character(uint8_t code) {
    if (code < 32) return low_characters[code];
    if (code < 127) return code;
    if (code == 127) return U'⌂';
    // The upper table starts at code 128, so code 200 reads high_characters[72].
    return high_characters[static_cast<size_t>(code - 128)];
}

std::optional<uint8_t> code_page_upper_code(char32_t character) {
    // Only the upper table is searched, so a character whose code is below 128 gives nothing here.
    // The first match wins, and index i gives code 128 + i.
    for (size_t index = 0; index < high_characters.size(); ++index) {
        if (high_characters[index] == character) return static_cast<uint8_t>(128 + index);
    }
    return std::nullopt;
}

std::string code_page_text_to_utf8(std::string_view text) {
    std::string out;
    // This is a lower bound: each byte from 128 up grows to two or three UTF-8 bytes.
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code < 128)
            out += c;
        else
            append_utf8(out, code_page_character(code));
    }
    return out;
}

char32_t code_page_capital(char32_t character) {
    if (character >= U'a' && character <= U'z') return character - U'a' + U'A';
    for (const auto& [small, capital] : small_and_capital)
        if (character == small) return capital;
    return character;
}

void append_utf8(std::string& out, char32_t character) {
    const auto value = static_cast<uint32_t>(character);
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

size_t decode_utf8(std::string_view text, size_t i, char32_t& out) {
    if (i >= text.size()) return 0;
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
    // A sequence cut short by the end of the text is malformed, so no byte past the end is read.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // The array is indexed by length. The overlong pair C0 80 decodes to 0, which is below
    // smallest[2] = 0x80, and is rejected.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

CaselessCharacter caseless_character_at(std::string_view text, size_t i) {
    char32_t character = 0;
    const size_t length = decode_utf8(text, i, character);
    // Byte 0xFF becomes 0x1100FF with a length of 1. Two names match at that point only when both
    // hold that same byte there.
    if (length == 0) return {malformed_byte_base + static_cast<unsigned char>(text[i]), 1};
    return {code_page_capital(character), length};
}

}  // namespace platform
