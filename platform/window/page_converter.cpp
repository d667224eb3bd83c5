#include "platform/window/page_converter.h"

#include <bit>
#include <cstring>

namespace platform::window {
namespace {

constexpr uint64_t every_byte = 0x0101010101010101ull;

std::array<uint32_t, attribute_count> pixels_of(const std::array<uint32_t, attribute_count>& palette) {
    std::array<uint32_t, attribute_count> pixels{};
    for (int a = 0; a < attribute_count; ++a) pixels[a] = PageConverter::pixel_of(palette[a]);
    return pixels;
}

// Whether a row of attributes holds `attribute` (its low four bits, as the pixels
// take them), eight at a time.
bool row_holds(const uint8_t* row, int attribute) {
    for (int x = 0; x < page_width_px; x += 8) {
        uint64_t eight;
        std::memcpy(&eight, row + x, 8);
        const uint64_t differences = (eight & (every_byte * 0x0F)) ^ (every_byte * static_cast<uint64_t>(attribute));
        // A byte of zero, where the attribute is, sets its top bit here.
        if (((differences - every_byte) & ~differences & (every_byte * 0x80)) != 0) return true;
    }
    return false;
}

}  // namespace

PageConverter::PageConverter() { rebuild(default_palette); }

uint32_t PageConverter::pixel_of(uint32_t colour_value) {
    const Levels levels = levels_of(colour_value);
    return 0xFF000000u | (uint32_t{display_level(levels.red)} << 16) |
           (uint32_t{display_level(levels.green)} << 8) | uint32_t{display_level(levels.blue)};
}

void PageConverter::rebuild(const std::array<uint32_t, attribute_count>& palette) {
    palette_ = palette;
    const std::array<uint32_t, attribute_count> pixels = pixels_of(palette);
    for (int left = 0; left < attribute_count; ++left) {
        for (int right = 0; right < attribute_count; ++right) {
            // The left pixel is stored first, at the lower address.
            const uint32_t pair[2] = {pixels[left], pixels[right]};
            std::memcpy(&pair_pixels_[left * 16 + right], pair, sizeof pair);
        }
    }
}

void PageConverter::convert_attributes(const uint8_t* source, uint8_t* out) const {
    if constexpr (std::endian::native == std::endian::little) {
        // Eight attributes at once, the leftmost in the lowest byte; the mask keeps a
        // stray value above 15 inside the table.
        for (int x = 0; x < page_width_px; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, source, 8);
            eight &= every_byte * 0x0F;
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
        convert_attributes(page.pixels.data() + static_cast<size_t>(y) * page_width_px, row_start);
        row_start += pitch_bytes;
    }
}

void PageConverter::convert_row(const PageImage& page, int y, uint32_t* out) {
    if (page.palette != palette_) rebuild(page.palette);
    convert_attributes(page.pixels.data() + static_cast<size_t>(y) * page_width_px, reinterpret_cast<uint8_t*>(out));
}

PageConverter::RowBand differing_rows(const PageImage& before, const PageImage& after) {
    const std::array<uint32_t, attribute_count> old_pixels = pixels_of(before.palette);
    const std::array<uint32_t, attribute_count> new_pixels = pixels_of(after.palette);
    uint16_t recoloured = 0;  // a bit for each attribute whose pixel the palette changed
    for (int a = 0; a < attribute_count; ++a) {
        if (old_pixels[a] != new_pixels[a]) recoloured |= static_cast<uint16_t>(1u << a);
    }
    const auto differs = [&](const uint8_t* old_row, const uint8_t* new_row) {
        if (std::memcmp(old_row, new_row, page_width_px) != 0) {
            // Compared pixel by pixel: two attributes may show the same colour.
            for (int x = 0; x < page_width_px; ++x) {
                if (old_pixels[old_row[x] & 15] != new_pixels[new_row[x] & 15]) return true;
            }
            return false;
        }
        for (uint16_t left = recoloured; left != 0; left &= static_cast<uint16_t>(left - 1)) {
            if (row_holds(new_row, std::countr_zero(left))) return true;
        }
        return false;
    };
    const auto row_differs = [&](int y) {
        const size_t start = static_cast<size_t>(y) * page_width_px;
        return differs(before.pixels.data() + start, after.pixels.data() + start);
    };
    // The band's ends, each searched from its own edge: the rows between are not read.
    PageConverter::RowBand band;
    band.first = 0;
    while (band.first < page_height_px && !row_differs(band.first)) ++band.first;
    if (band.first == page_height_px) return {};
    band.last = page_height_px - 1;
    while (band.last > band.first && !row_differs(band.last)) --band.last;
    return band;
}

}  // namespace platform::window
