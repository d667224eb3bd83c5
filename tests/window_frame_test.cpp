/*
 * Checks that the window's page converter turns an attribute page into 32-bit pixels that match,
 * pixel for pixel, the picture a snapshot renders with render_page. The tests cover a full
 * conversion into a surface whose pitch is wider than a row, palette changes on a reused
 * converter, and attribute bytes above 15. They also cover later frames, where differing_rows
 * picks a band of rows and convert_row redraws only those rows over the earlier picture. The band
 * cases run as a chain, each starting from the page the case before it left.
 */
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
    // The expected picture is packed RGB, three bytes per pixel, with rows exactly page_width_px
    // wide; the window's pixels are read with the wider pitch instead.
    const platform::RgbImage expected = platform::render_page(page);
    int differing = 0;
    for (int y = 0; y < page_height_px; ++y) {
        for (int x = 0; x < page_width_px; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * pitch_pixels + x];
            const uint8_t* rgb = &expected.rgb[(static_cast<size_t>(y) * page_width_px + x) * 3];
            // Builds the expected pixel with alpha 0xFF in the top byte, then red, green and blue;
            // for example, rgb {255, 0, 0} gives 0xFFFF0000.
            const uint32_t wanted = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
            // Only the first five mismatches are reported to keep the output short, but every one
            // is counted for the final check.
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
    // The fixed seed makes the random page repeatable, with every attribute in 0..15.
    for (auto& pixel : page->pixels) pixel = static_cast<uint8_t>(random() % 16);
    // A pitch wider than a row, as a window surface may have.
    const int pitch_pixels = page_width_px + 16;
    // The 0xDEADBEEF fill makes any write into the padding visible; pixels[page_width_px] is the
    // first padding pixel of row 0.
    std::vector<uint32_t> pixels(static_cast<size_t>(pitch_pixels) * page_height_px, 0xDEADBEEF);
    platform::window::PageConverter converter;

    // The stride is passed in bytes, four per pixel.
    converter.convert(*page, pixels.data(), pitch_pixels * 4);
    expect_same_as_snapshot(*page, pixels, pitch_pixels);
    EXPECT_EQ(pixels[page_width_px], 0xDEADBEEF) << "wrote past the end of a row";

    // Level 63 is full brightness, 0 is none, and each entry keeps its own channels.
    page->palette = {};
    page->palette[1] = platform::colour_value({63, 0, 0});
    page->palette[2] = platform::colour_value({0, 63, 0});
    page->palette[3] = platform::colour_value({0, 0, 63});
    // Three different levels in one entry catch swapped or mixed-up channels.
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

// Each pixel byte is i * 37 cut to eight bits, so the bytes wrap through the whole 0..255 range
// and many carry bits above 15.
TEST(WindowFrame, StrayAttributeValuesStayInsideTheTable) {
    auto page = std::make_unique<PageImage>();
    for (size_t i = 0; i < page->pixels.size(); ++i) page->pixels[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint32_t> pixels(static_cast<size_t>(page_width_px) * page_height_px);
    platform::window::PageConverter converter;
    converter.convert(*page, pixels.data(), page_width_px * 4);
    expect_same_as_snapshot(*page, pixels, page_width_px);  // the snapshot takes the low four bits too
}

// A frame after the first converts only the band of rows in which the new page shows
// different pixels from the page before: what goes to the display, converted over the
// earlier picture, is exactly the snapshot's, and a change that shows nothing new gives
// no band at all.
TEST(WindowFrame, LaterFramesConvertOnlyTheBandOfChangedRows) {
    using Band = platform::window::PageConverter::RowBand;
    auto before = std::make_unique<PageImage>();
    // A column of attribute 4 at x = 9, rows 100..115, is what the later attribute-4 cases
    // recolour or draw over.
    for (int y = 100; y < 116; ++y) before->pixels[static_cast<size_t>(y) * page_width_px + 9] = 4;
    std::vector<uint32_t> pixels(static_cast<size_t>(page_width_px) * page_height_px, 0);
    platform::window::PageConverter converter;
    // This first full conversion lays down the picture that each later band is converted over.
    converter.convert(*before, pixels.data(), page_width_px * 4);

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
        {"the first and the last pixel", 0, page_height_px - 1},
        {"attribute 4 drawn over by 12, recoloured to the same colour", 0, -1},
        {"an attribute with stray high bits, the same colour", 0, -1},
        {"attribute 4 recoloured, the palette's value beyond its levels unchanged", 0, -1},
        {"attribute 4 recoloured, which the pixels with stray bits show", 100, 115},
    };
    // The order matters: a case only has its expected band because of what earlier cases left. For
    // example, recolouring 15 gives rows 192..207 only because the case before it drew attribute
    // 15 there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        auto after = std::make_unique<PageImage>(*before);
        if (what.starts_with("text"))
            for (int y = 192; y <= 207; y += 3) after->pixels[static_cast<size_t>(y) * page_width_px + 300] = 15;
        if (what == "attribute 15 recoloured") after->palette[15] = platform::colour_value({40, 0, 0});
        if (what.starts_with("attribute 3")) after->palette[3] = platform::colour_value({1, 2, 3});
        if (what == "the last row") after->pixels.back() = 9;
        if (what.starts_with("the first and")) {
            after->pixels.front() = 1;
            after->pixels.back() = 1;
        }
        if (what.starts_with("attribute 4 drawn")) {
            // Giving 12 the same colour as 4 changes the attribute bytes but not what is shown, so
            // no band is expected.
            after->palette[12] = after->palette[4];
            for (int y = 100; y < 116; ++y) after->pixels[static_cast<size_t>(y) * page_width_px + 9] = 12;
        }
        if (what.starts_with("an attribute with stray"))
            for (int y = 100; y < 116; ++y) after->pixels[static_cast<size_t>(y) * page_width_px + 9] = 0x14;
        // Sets bits above a 0..63 level in the low byte of entry 4; by the case text these lie
        // beyond its levels, and the band must stay empty.
        if (what.starts_with("attribute 4 recoloured")) after->palette[4] |= 0xC0u;
        // The pixels holding 0x14 show attribute 4, so this recolouring must yield rows 100..115.
        if (what.starts_with("attribute 4 recoloured, which")) after->palette[4] = platform::colour_value({1, 2, 3});
        const Band band = platform::window::differing_rows(*before, *after);
        if (c.to_row < c.from_row) {
            EXPECT_TRUE(band.empty()) << "band " << band.first << ".." << band.last;
        } else {
            EXPECT_EQ(band.first, c.from_row);
            EXPECT_EQ(band.last, c.to_row);
        }
        // Converting only the band rows and then comparing the whole picture proves that rows
        // outside the band needed no update.
        for (int y = band.first; y <= band.last; ++y)
            converter.convert_row(*after, y, pixels.data() + static_cast<size_t>(y) * page_width_px);
        expect_same_as_snapshot(*after, pixels, page_width_px);
        before = std::move(after);
    }
}

}  // namespace
