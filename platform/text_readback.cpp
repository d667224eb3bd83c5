/*
 * Turns the page's pixels back into text. Each cell is read into a 16-row glyph bitmap in one
 * attribute and looked up in a table of the font's shapes, which is built once on first use. The
 * whole page is read this way into a PageText, and the snapshot prints it twice: first as
 * characters, then as attribute digits. A cell is blank when no pixel is lit, and unreadable when
 * its lit pixels differ in attribute or its shape matches no glyph.
 */
#include "platform/text_readback.h"

#include <cstring>
#include <unordered_map>

#include "platform/code_page.h"
#include "platform/font.h"

namespace platform {

namespace {

// Packs eight glyph rows into one 64-bit value, the first row in the high byte; half 0 takes rows
// 0..7 and half 1 rows 8..15, so the two halves together hold the whole glyph.
uint64_t glyph_key_half(const Glyph& glyph, int half) {
    uint64_t key = 0;
    for (int row = 0; row < 8; ++row) key = (key << 8) | glyph[static_cast<size_t>(half * 8 + row)];
    return key;
}

struct GlyphKey {
    uint64_t top = 0;
    uint64_t bottom = 0;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    // Equal keys always hash alike; a collision costs only a comparison, since equality checks
    // both halves.
    size_t operator()(const GlyphKey& key) const { return std::hash<uint64_t>()(key.top * 31 + key.bottom); }
};

// Every glyph shape with the lowest code that has it.
const std::unordered_map<GlyphKey, int, GlyphKeyHash>& glyph_codes() {
    static const auto table = [] {
        std::unordered_map<GlyphKey, int, GlyphKeyHash> codes;
        // Walking from 255 down lets each lower code overwrite a higher one with the same shape:
        // if codes 65 and 200 shared a shape, 200 is written first and 65 last, so 65 stays.
        for (int code = 255; code >= 0; --code) {
            const Glyph& glyph = font_glyphs[static_cast<size_t>(code)];
            codes[GlyphKey{glyph_key_half(glyph, 0), glyph_key_half(glyph, 1)}] = code;
        }
        return codes;
    }();
    return table;
}

CellText read_cell(const PageImage& page, int row, int column) {
    int left = column * cell_width_px;
    int top = row * cell_height_px;
    int attribute = 0;
    Glyph shape{};
    for (int line = 0; line < cell_height_px; ++line) {
        uint8_t bits = 0;
        for (int bit = 0; bit < cell_width_px; ++bit) {
            // The first lit pixel fixes the cell's attribute, and a later lit pixel in any other
            // attribute ends the read at once.
            int pixel = page.at(left + bit, top + line);
            if (pixel == 0) continue;
            if (attribute == 0) attribute = pixel;
            if (pixel != attribute) return {-1, 0};  // lit pixels in two attributes
            // Column 0 goes to the high bit, as in the font's row bytes.
            bits = static_cast<uint8_t>(bits | (0x80 >> bit));
        }
        shape[static_cast<size_t>(line)] = bits;
    }
    // With no lit pixel the cell counts as blank without any lookup.
    if (attribute == 0) return {0, 0};
    auto found = glyph_codes().find(GlyphKey{glyph_key_half(shape, 0), glyph_key_half(shape, 1)});
    if (found == glyph_codes().end()) return {-1, 0};
    return {found->second, attribute};
}

constexpr char32_t no_match = U'▒';

}  // namespace

PageText read_page_text(const PageImage& page) {
    PageText text{};
    for (int row = 0; row < text_rows; ++row)
        for (int column = 0; column < text_columns; ++column)
            text[static_cast<size_t>(row)][static_cast<size_t>(column)] = read_cell(page, row, column);
    return text;
}

std::string page_text_snapshot(const PageText& text) {
    std::string out;
    // Only a size hint: up to three UTF-8 bytes a cell plus a newline for each row of both blocks,
    // and the empty line between them.
    out.reserve(2 * text_rows * (text_columns * 3 + 1) + 1);
    for (const auto& row : text) {
        for (const CellText& cell : row) {
            if (cell.code < 0)
                append_utf8(out, no_match);
            else if (cell.code == 0)
                out += ' ';  // a blank cell
            else
                append_utf8(out, code_page_character(static_cast<uint8_t>(cell.code)));
        }
        out += '\n';
    }
    out += '\n';
    for (const auto& row : text) {
        for (const CellText& cell : row) {
            if (cell.code < 0)
                append_utf8(out, no_match);
            else if (cell.code == 0)
                out += '.';
            else
                out += "0123456789ABCDEF"[cell.attribute & 15];
        }
        out += '\n';
    }
    return out;
}

}  // namespace platform
