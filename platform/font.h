#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The 8 x 16 glyphs of code page 437, one byte per pixel row, the leftmost pixel in
// the high bit. Generated at build time from the console font package.
using Glyph = std::array<uint8_t, 16>;
extern const std::array<Glyph, 256> font_glyphs;

}  // namespace platform
