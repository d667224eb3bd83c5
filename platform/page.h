#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int page_width_px = 640;
inline constexpr int page_height_px = 480;
inline constexpr int text_rows = 30;
inline constexpr int text_columns = 80;
inline constexpr int cell_width_px = 8;
inline constexpr int cell_height_px = 16;
inline constexpr int attribute_count = 16;

// A colour value packs three six-bit levels as 65536*blue + 256*green + red.
inline constexpr uint32_t colour_value_bits = 0x3F3F3F;

struct Levels {
    int red = 0;
    int green = 0;
    int blue = 0;
};

constexpr uint32_t colour_value(Levels levels) {
    return static_cast<uint32_t>(levels.blue) * 65536u + static_cast<uint32_t>(levels.green) * 256u +
           static_cast<uint32_t>(levels.red);
}

constexpr Levels levels_of(uint32_t value) {
    return {static_cast<int>(value & 0x3F), static_cast<int>((value >> 8) & 0x3F),
            static_cast<int>((value >> 16) & 0x3F)};
}

// Six-bit level to eight-bit display level, so that 63 is full brightness (255).
constexpr uint8_t display_level(int level) {
    return static_cast<uint8_t>((level << 2) | (level >> 4));
}

// The 16 standard colours of the 16-colour mode, as colour values.
inline constexpr std::array<uint32_t, attribute_count> default_palette = {
    colour_value({0, 0, 0}),    colour_value({0, 0, 42}),   colour_value({0, 42, 0}),
    colour_value({0, 42, 42}),  colour_value({42, 0, 0}),   colour_value({42, 0, 42}),
    colour_value({42, 21, 0}),  colour_value({42, 42, 42}), colour_value({21, 21, 21}),
    colour_value({21, 21, 63}), colour_value({21, 63, 21}), colour_value({21, 63, 63}),
    colour_value({63, 21, 21}), colour_value({63, 21, 63}), colour_value({63, 63, 21}),
    colour_value({63, 63, 63}),
};

// The page as a presenter or a snapshot sees it: the attribute of every pixel,
// row by row from the top left, and the colour value of every palette entry.
struct PageImage {
    std::array<uint8_t, page_width_px * page_height_px> pixels{};
    std::array<uint32_t, attribute_count> palette = default_palette;

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * page_width_px + x]; }
};

}  // namespace platform
