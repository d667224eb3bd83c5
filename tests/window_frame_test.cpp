#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/page.h"
#include "platform/png_writer.h"
#include "platform/window/page_converter.h"

namespace {

using platform::PageImage;
using platform::page_height_px;
using platform::page_width_px;

// The window's pixels of a page must be exactly the picture a snapshot writes.
void expect_same_as_snapshot(const PageImage& page, const std::vector<uint32_t>& pixels, int pitch_pixels) {
    const platform::RgbImage expected = platform::render_page(page);
    int differing = 0;
    for (int y = 0; y < page_height_px; ++y) {
        for (int x = 0; x < page_width_px; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * pitch_pixels + x];
            const uint8_t* rgb = &expected.rgb[(static_cast<size_t>(y) * page_width_px + x) * 3];
            const uint32_t wanted = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
            if (pixel != wanted && ++differing <= 5) {
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << pixel << ", wanted " << wanted;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(WindowFrame, PixelsMatchTheSnapshotThroughEveryPaletteChange) {
    auto page = std::make_unique<PageImage>();
    std::mt19937 random(7);
    for (auto& pixel : page->pixels) pixel = static_cast<uint8_t>(random() % 16);
    // A pitch wider than a row, as a window surface may have.
    const int pitch_pixels = page_width_px + 16;
    std::vector<uint32_t> pixels(static_cast<size_t>(pitch_pixels) * page_height_px, 0xDEADBEEF);
    platform::window::PageConverter converter;

    converter.convert(*page, pixels.data(), pitch_pixels * 4);
    expect_same_as_snapshot(*page, pixels, pitch_pixels);
    EXPECT_EQ(pixels[page_width_px], 0xDEADBEEF) << "wrote past the end of a row";

    // Level 63 is full brightness, 0 is none, and each entry keeps its own channels.
    page->palette = {};
    page->palette[1] = platform::colour_value({63, 0, 0});
    page->palette[2] = platform::colour_value({0, 63, 0});
    page->palette[3] = platform::colour_value({0, 0, 63});
    page->palette[15] = platform::colour_value({1, 32, 62});
    converter.convert(*page, pixels.data(), pitch_pixels * 4);
    expect_same_as_snapshot(*page, pixels, pitch_pixels);
    EXPECT_EQ(platform::window::PageConverter::pixel_of(platform::colour_value({63, 0, 0})), 0xFFFF0000u);
    EXPECT_EQ(platform::window::PageConverter::pixel_of(platform::colour_value({63, 63, 63})), 0xFFFFFFFFu);

    // Only one entry changes: the pairs that hold it must change too.
    page->palette[15] = platform::colour_value({40, 0, 9});
    converter.convert(*page, pixels.data(), pitch_pixels * 4);
    expect_same_as_snapshot(*page, pixels, pitch_pixels);
}

TEST(WindowFrame, StrayAttributeValuesStayInsideTheTable) {
    auto page = std::make_unique<PageImage>();
    for (size_t i = 0; i < page->pixels.size(); ++i) page->pixels[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint32_t> pixels(static_cast<size_t>(page_width_px) * page_height_px);
    platform::window::PageConverter converter;
    converter.convert(*page, pixels.data(), page_width_px * 4);
    expect_same_as_snapshot(*page, pixels, page_width_px);  // the snapshot takes the low four bits too
}

// A frame after the first converts only what changed: the rows that come out different
// are rewritten, the band they lie in is what goes to the display, and the pixels are
// still exactly the snapshot's.
TEST(WindowFrame, LaterFramesFindTheBandOfChangedRows) {
    using Band = platform::window::PageConverter::RowBand;
    auto page = std::make_unique<PageImage>();
    std::vector<uint32_t> pixels(static_cast<size_t>(page_width_px) * page_height_px, 0);
    platform::window::PageConverter converter;
    const Band first = converter.convert_changes(*page, pixels.data(), page_width_px * 4);
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(first.last, page_height_px - 1);

    struct Case {
        const char* what;
        int from_row;
        int to_row;  // the band expected; to_row < from_row for none
    };
    const Case cases[] = {
        {"text drawn on rows 192..207 in attribute 15", 192, 207},
        {"attribute 15 recoloured", 192, 207},
        {"attribute 3 recoloured, which no pixel holds", 0, -1},
        {"nothing changed", 0, -1},
        {"the last row", page_height_px - 1, page_height_px - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        if (what.starts_with("text"))
            for (int y = 192; y <= 207; y += 3) page->pixels[static_cast<size_t>(y) * page_width_px + 300] = 15;
        if (what == "attribute 15 recoloured") page->palette[15] = platform::colour_value({40, 0, 0});
        if (what.starts_with("attribute 3")) page->palette[3] = platform::colour_value({1, 2, 3});
        if (what == "the last row") page->pixels[page->pixels.size() - 1] = 9;
        const Band band = converter.convert_changes(*page, pixels.data(), page_width_px * 4);
        if (c.to_row < c.from_row) {
            EXPECT_TRUE(band.empty());
        } else {
            EXPECT_EQ(band.first, c.from_row);
            EXPECT_EQ(band.last, c.to_row);
        }
        expect_same_as_snapshot(*page, pixels, page_width_px);
    }
}

}  // namespace
