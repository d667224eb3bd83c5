#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/page.h"

namespace platform::window {

// Converts the page's attributes to 32-bit window pixels (0xAARRGGBB) through the
// palette. Two neighbouring attributes index one entry of a 256-entry table that holds
// both of their pixels, so a frame costs one table look-up and one 8-byte store per
// pixel pair. The table is rebuilt only when the palette changes.
class PageConverter {
public:
    PageConverter();

    // destination: page_height_px rows of page_width_px pixels, pitch_bytes apart.
    void convert(const PageImage& page, void* destination, int pitch_bytes);

    static uint32_t pixel_of(uint32_t colour_value);

private:
    void rebuild(const std::array<uint32_t, attribute_count>& palette);

    std::array<uint32_t, attribute_count> palette_{};
    std::array<uint64_t, 256> pair_pixels_{};
};

}  // namespace platform::window
