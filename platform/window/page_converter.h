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

    // The rows from `first` to `last`, both included; empty when last < first.
    struct RowBand {
        int first = 0;
        int last = -1;
        bool empty() const { return last < first; }
    };

    // destination: page_height_px rows of page_width_px pixels, pitch_bytes apart.
    void convert(const PageImage& page, void* destination, int pitch_bytes);
    // The same into a destination that holds an earlier conversion: only the rows
    // that come out different are written, and the band they lie in is returned.
    RowBand convert_changes(const PageImage& page, void* destination, int pitch_bytes);

    static uint32_t pixel_of(uint32_t colour_value);

private:
    void rebuild(const std::array<uint32_t, attribute_count>& palette);
    // One row of page_width_px attributes to pixels.
    void convert_row(const uint8_t* source, uint8_t* out) const;

    std::array<uint32_t, attribute_count> palette_{};
    std::array<uint64_t, 256> pair_pixels_{};
};

}  // namespace platform::window
