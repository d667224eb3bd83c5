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
    // Row `y` of the page into page_width_px pixels at `out`.
    void convert_row(const PageImage& page, int y, uint32_t* out);

    static uint32_t pixel_of(uint32_t colour_value);

private:
    void rebuild(const std::array<uint32_t, attribute_count>& palette);
    void convert_attributes(const uint8_t* source, uint8_t* out) const;

    std::array<uint32_t, attribute_count> palette_{};
    std::array<uint64_t, 256> pair_pixels_{};
};

// The band of rows in which two pages show different pixels: where an attribute differs
// in colour, or a palette change recolours an attribute that a pixel holds. A change
// that shows nothing new (a palette entry that no pixel holds) gives an empty band.
PageConverter::RowBand differing_rows(const PageImage& before, const PageImage& after);

}  // namespace platform::window
