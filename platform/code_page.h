#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Code page 437: the characters of the screen's font and of the keys that the keyboard
// types, one byte each. This is the one table of it; the text read back from the page,
// the key scripts and the host's file names all convert through it.

// The Unicode character of a code: the symbols that the font draws for 1..31 and 127
// ("☺", "↑", "⌂"), ASCII for 32..126, the accented letters, box drawing and Greek
// letters for 128..255 (255 is the no-break space). Code 0 gives U+0000.
char32_t code_page_character(uint8_t code);

// The code from 128 to 255 of a character beyond ASCII, as the keyboard types it;
// nothing for a character that the code page does not hold.
std::optional<uint8_t> code_page_upper_code(char32_t character);

// Typed text (code page 437 bytes) as UTF-8, for the host's file names: bytes 128..255
// become their characters; bytes below 128 stay as they are, so control characters are
// left for the callers that refuse them.
std::string code_page_text_to_utf8(std::string_view text);

// The capital of a letter that the code page holds in both cases: a-z, and beyond
// ASCII Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ. Every other character is its own, the
// small letters whose capital the code page lacks (à, ß) among them.
char32_t code_page_capital(char32_t character);

// ---- UTF-8

void append_utf8(std::string& out, char32_t character);

// The length of the well-formed UTF-8 character at text[i], with its code point in
// `out`; 0 for a malformed, overlong or surrogate sequence (or i past the end).
size_t decode_utf8(std::string_view text, size_t i, char32_t& out);

// The character of a host name at text[i] (i within the text) as names are compared
// without regard to case: its capital (code_page_capital) and the bytes it takes, a
// whole UTF-8 character, or a single byte where the name is no UTF-8, which then
// matches only that same byte.
struct CaselessCharacter {
    char32_t capital;
    size_t length;
};
CaselessCharacter caseless_character_at(std::string_view text, size_t i);

}  // namespace platform
