#pragma once

#include <array>
#include <string>

#include "platform/page.h"

namespace platform {

// The text of the page read back from its pixels, cell by cell (for tests and tools).
struct CellText {
    // 0 for a blank cell (every pixel attribute 0), the lowest code whose glyph matches
    // the cell exactly with all its lit pixels in one attribute, or -1 when none does.
    int code = 0;
    int attribute = 0;  // that attribute; 0 for a blank cell
};

using PageText = std::array<std::array<CellText, text_columns>, text_rows>;

PageText read_page_text(const PageImage& page);

// The snapshot form: 30 lines of 80 characters (UTF-8: blanks, ASCII, code page 437
// characters above 126, "↑" and "↓" for 24 and 25, "▒" where no glyph matches), an
// empty line, then 30 lines of attribute hex digits ("." for a blank cell, "▒").
std::string page_text_snapshot(const PageText& text);

}  // namespace platform
