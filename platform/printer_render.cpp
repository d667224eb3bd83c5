/*
 * Draws a printer page as black glyphs of the screen font on white, 80*8+80 = 720 by 60*16+80 =
 * 1040 pixels. Lines beyond 60 and characters beyond 80 are cut; shorter lines leave white.
 */
#include "platform/printer_render.h"

#include "platform/font.h"
#include "platform/page.h"

namespace platform {

namespace {
constexpr int page_columns = 80;
constexpr int page_lines = 60;
constexpr int margin_px = 40;
}  // namespace

RgbImage render_printer_page(const std::vector<std::string>& lines) {
    RgbImage image;
    image.width = page_columns * cell_width_px + 2 * margin_px;
    image.height = page_lines * cell_height_px + 2 * margin_px;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 255);
    for (int line = 0; line < page_lines && line < static_cast<int>(lines.size()); ++line) {
        const std::string& text = lines[static_cast<size_t>(line)];
        for (int column = 0; column < page_columns && column < static_cast<int>(text.size()); ++column) {
            // The unsigned cast makes bytes above 127 index entries 128 to 255, not negative ones.
            const Glyph& glyph = font_glyphs[static_cast<unsigned char>(text[static_cast<size_t>(column)])];
            for (int y = 0; y < cell_height_px; ++y) {
                for (int x = 0; x < cell_width_px; ++x) {
                    // Bit 7 is the leftmost pixel of a glyph row: x 0 tests 0x80, x 7 tests 0x01.
                    if (!(glyph[static_cast<size_t>(y)] & (0x80 >> x))) continue;
                    const int px = margin_px + column * cell_width_px + x;
                    const int py = margin_px + line * cell_height_px + y;
                    uint8_t* pixel = &image.rgb[(static_cast<size_t>(py) * image.width + px) * 3];
                    pixel[0] = pixel[1] = pixel[2] = 0;
                }
            }
        }
    }
    return image;
}

}  // namespace platform
