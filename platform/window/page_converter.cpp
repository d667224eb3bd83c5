#include "platform/window/page_converter.h"

#include <bit>
#include <cstring>

namespace platform::window {

PageConverter::PageConverter() { rebuild(default_palette); }

uint32_t PageConverter::pixel_of(uint32_t colour_value) {
    const Levels levels = levels_of(colour_value);
    return 0xFF000000u | (uint32_t{display_level(levels.red)} << 16) |
           (uint32_t{display_level(levels.green)} << 8) | uint32_t{display_level(levels.blue)};
}

void PageConverter::rebuild(const std::array<uint32_t, attribute_count>& palette) {
    palette_ = palette;
    std::array<uint32_t, attribute_count> pixels{};
    for (int a = 0; a < attribute_count; ++a) pixels[a] = pixel_of(palette[a]);
    for (int left = 0; left < attribute_count; ++left) {
        for (int right = 0; right < attribute_count; ++right) {
            // The left pixel is stored first, at the lower address.
            const uint32_t pair[2] = {pixels[left], pixels[right]};
            std::memcpy(&pair_pixels_[left * 16 + right], pair, sizeof pair);
        }
    }
}

void PageConverter::convert_row(const uint8_t* source, uint8_t* out) const {
    if constexpr (std::endian::native == std::endian::little) {
        // Eight attributes at once, the leftmost in the lowest byte; the mask keeps a
        // stray value above 15 inside the table.
        for (int x = 0; x < page_width_px; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, source, 8);
            eight &= 0x0F0F0F0F0F0F0F0Full;
            const uint64_t pairs[4] = {
                pair_pixels_[((eight << 4) & 0xF0) | ((eight >> 8) & 0x0F)],
                pair_pixels_[((eight >> 12) & 0xF0) | ((eight >> 24) & 0x0F)],
                pair_pixels_[((eight >> 28) & 0xF0) | ((eight >> 40) & 0x0F)],
                pair_pixels_[((eight >> 44) & 0xF0) | ((eight >> 56) & 0x0F)],
            };
            std::memcpy(out, pairs, sizeof pairs);
            source += 8;
            out += sizeof pairs;
        }
    } else {
        for (int x = 0; x < page_width_px; x += 2) {
            const unsigned index = ((source[0] & 15u) << 4) | (source[1] & 15u);
            std::memcpy(out, &pair_pixels_[index], 8);
            source += 2;
            out += 8;
        }
    }
}

void PageConverter::convert(const PageImage& page, void* destination, int pitch_bytes) {
    if (page.palette != palette_) rebuild(page.palette);
    auto* row_start = static_cast<uint8_t*>(destination);
    for (int y = 0; y < page_height_px; ++y) {
        convert_row(page.pixels.data() + static_cast<size_t>(y) * page_width_px, row_start);
        row_start += pitch_bytes;
    }
}

PageConverter::RowBand PageConverter::convert_changes(const PageImage& page, void* destination, int pitch_bytes) {
    if (page.palette != palette_) rebuild(page.palette);
    constexpr size_t row_bytes = static_cast<size_t>(page_width_px) * 4;
    alignas(8) uint8_t row[row_bytes];
    RowBand band;
    auto* row_start = static_cast<uint8_t*>(destination);
    for (int y = 0; y < page_height_px; ++y) {
        convert_row(page.pixels.data() + static_cast<size_t>(y) * page_width_px, row);
        if (std::memcmp(row, row_start, row_bytes) != 0) {
            std::memcpy(row_start, row, row_bytes);
            if (band.empty()) band.first = y;
            band.last = y;
        }
        row_start += pitch_bytes;
    }
    return band;
}

}  // namespace platform::window
