// Saving and restoring page rectangles as planar images, and the page as a PNG picture.

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/errors.h"
#include "platform/png_writer.h"
#include "platform/screen.h"

using namespace platform;

namespace {

using Buffer = std::array<int16_t, 12001>;

// Every pixel of the page gets an attribute from a fixed pattern.
void draw_pattern(Screen& screen) {
    for (int y = 0; y < page_height_px; y += 3)
        screen.draw_line(0, y, page_width_px - 1, y + 1, (y / 3) % 16, Shape::filled_box);
    for (int x = 0; x < page_width_px; x += 7)
        screen.draw_line(x, 0, x, page_height_px - 1, (x / 7) % 16, Shape::line);
    screen.draw_line(0, 0, 639, 479, 13, Shape::line);
}

TEST(ScreenImage, PlanarLayout) {
    Screen screen;
    for (int x = 0; x < 8; ++x) screen.draw_line(10 + x, 20, 10 + x, 20, x, Shape::line);  // 0..7
    for (int x = 0; x < 3; ++x)
        screen.draw_line(10 + x, 21, 10 + x, 21, 8 + x * 3, Shape::line);  // 8, 11, 14
    Buffer buffer{};
    buffer.fill(-1);
    ASSERT_EQ(screen.get_image(17, 21, 10, 20, buffer), 0);  // corners in either order
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[1], 2);
    // Row 0: planes 0..3 of pixels 0..7, the leftmost pixel in the high bit; bytes low first.
    EXPECT_EQ(static_cast<uint16_t>(buffer[2]), 0x3355);  // plane 0: 01010101, plane 1: 00110011
    EXPECT_EQ(static_cast<uint16_t>(buffer[3]), 0x000F);  // plane 2: 00001111, plane 3: 0
    // Row 1: 8 (1000), 11 (1011), 14 (1110), then attribute 0.
    EXPECT_EQ(static_cast<uint16_t>(buffer[4]), 0x6040);  // plane 0: 01000000, plane 1: 01100000
    EXPECT_EQ(static_cast<uint16_t>(buffer[5]), 0xE020);  // plane 2: 00100000, plane 3: 11100000
    EXPECT_EQ(buffer[6], -1);                             // nothing written past the image
}

TEST(ScreenImage, DialogRectangleRoundTripByExclusiveOr) {
    Screen screen;
    draw_pattern(screen);
    const PageImage drawn = screen.page();
    Buffer buffer{};
    ASSERT_EQ(screen.get_image(167, 126, 473, 264, buffer), 0);
    EXPECT_EQ(buffer[0], 307);
    EXPECT_EQ(buffer[1], 139);

    // Put back onto the rectangle cleared to 0: the page is exactly as it was.
    screen.draw_line(167, 126, 473, 264, 0, Shape::filled_box);
    ASSERT_EQ(screen.put_image(167, 126, buffer), 0);
    EXPECT_TRUE(screen.page().pixels == drawn.pixels);

    // Put once more: each pixel cancels itself, the rest of the page stays.
    ASSERT_EQ(screen.put_image(167, 126, buffer), 0);
    for (int y = 0; y < page_height_px; ++y)
        for (int x = 0; x < page_width_px; ++x) {
            bool inside = x >= 167 && x <= 473 && y >= 126 && y <= 264;
            ASSERT_EQ(screen.page().at(x, y), inside ? 0 : drawn.at(x, y)) << x << "," << y;
        }
}

TEST(ScreenImage, ImagesPastThePageEdgeAreRefusedWhole) {
    Screen screen;
    draw_pattern(screen);
    Buffer dialog{};
    ASSERT_EQ(screen.get_image(167, 126, 473, 264, dialog), 0);
    const PageImage drawn = screen.page();
    struct Case {
        double x, y;
        int error;
    };
    const Case cases[] = {
        {432, 16, error::illegal_function_call},  // 307 wide from 432 reaches 738
        {333, 0, 0},                              // ends exactly in column 639
        {334, 0, error::illegal_function_call},
        {0, 341, 0},  // ends exactly in row 479
        {0, 342, error::illegal_function_call},
        {-1, 0, error::illegal_function_call},
        {0, -0.6, error::illegal_function_call},
        {-0.5, 0, 0},  // rounds to 0
        {std::numeric_limits<double>::quiet_NaN(), 0, error::illegal_function_call},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "put at " << c.x << "," << c.y);
        Screen copy = screen;
        EXPECT_EQ(copy.put_image(c.x, c.y, dialog), c.error);
        if (c.error != 0) {
            EXPECT_TRUE(copy.page().pixels == drawn.pixels);
        }
    }
}

TEST(ScreenImage, BadCornersBuffersAndHeaders) {
    Screen screen;
    draw_pattern(screen);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Buffer buffer{};
    buffer.fill(7);
    // Both corners must lie on the page; the image must fit the buffer.
    EXPECT_EQ(screen.get_image(-1, 0, 10, 10, buffer), error::illegal_function_call);
    EXPECT_EQ(screen.get_image(0, 0, 640, 10, buffer), error::illegal_function_call);
    EXPECT_EQ(screen.get_image(0, 0, 10, 480, buffer), error::illegal_function_call);
    EXPECT_EQ(screen.get_image(nan, 0, 10, 10, buffer), error::illegal_function_call);
    EXPECT_EQ(screen.get_image(0, 0, 639, 479, buffer), error::illegal_function_call);  // 153,602 words
    for (int16_t word : buffer) ASSERT_EQ(word, 7);

    // A 16 x 3 image takes 2 + 3 * 4 * 2 / 2 = 14 words.
    std::vector<int16_t> exact(14), short_by_one(13);
    EXPECT_EQ(screen.get_image(0, 0, 15, 2, exact), 0);
    EXPECT_EQ(screen.get_image(0, 0, 15, 2, short_by_one), error::illegal_function_call);

    const PageImage drawn = screen.page();
    struct Header {
        int16_t width, height;
    };
    const Header headers[] = {{0, 5}, {5, 0}, {-3, 5}, {5, -1}, {640, 480}, {300, 300}, {-32768, -32768}};
    for (const Header& header : headers) {
        SCOPED_TRACE(testing::Message() << header.width << " x " << header.height);
        Buffer bad{};
        bad[0] = header.width;
        bad[1] = header.height;
        EXPECT_EQ(screen.put_image(0, 0, bad), error::illegal_function_call);
    }
    std::vector<int16_t> tiny(1, 1);
    EXPECT_EQ(screen.put_image(0, 0, tiny), error::illegal_function_call);
    std::vector<int16_t> header_only = {4, 4};
    EXPECT_EQ(screen.put_image(0, 0, header_only), error::illegal_function_call);
    EXPECT_TRUE(screen.page().pixels == drawn.pixels);
}

// Random headers, positions and buffer sizes: every put either fits the page and the
// buffer or is refused, and never reads or writes outside them.
TEST(ScreenImage, RandomPutsStayInsideThePageAndTheBuffer) {
    Screen screen;
    uint32_t state = 777;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<int16_t> buffer(next() % 300);
        for (int16_t& word : buffer) word = static_cast<int16_t>(next());
        if (buffer.size() >= 2) {
            buffer[0] = static_cast<int16_t>(static_cast<int>(next() % 80) - 8);
            buffer[1] = static_cast<int16_t>(static_cast<int>(next() % 80) - 8);
        }
        double x = static_cast<double>(next() % 700) - 30, y = static_cast<double>(next() % 540) - 30;
        int result = screen.put_image(x, y, buffer);
        ASSERT_TRUE(result == 0 || result == error::illegal_function_call);
    }
    for (uint8_t pixel : screen.page().pixels) ASSERT_LT(pixel, 16);
}

// ---- The page as a picture

TEST(ScreenPng, RenderThroughThePaletteAndEncode) {
    Screen screen;
    screen.draw_line(0, 0, 0, 0, 1, Shape::line);
    screen.draw_line(1, 0, 1, 0, 15, Shape::line);
    screen.draw_line(2, 0, 2, 0, 6, Shape::line);
    ASSERT_EQ(screen.set_palette_entry(6, colour_value({1, 32, 63})), 0);
    RgbImage image = render_page(screen.page());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    ASSERT_EQ(image.rgb.size(), 640u * 480u * 3u);
    const std::vector<uint8_t> first_pixels(image.rgb.begin(), image.rgb.begin() + 12);
    EXPECT_EQ(first_pixels, (std::vector<uint8_t>{0, 0, 170, 255, 255, 255, 4, 130, 255, 0, 0, 0}));

    std::vector<uint8_t> png = encode_png(image);
    ASSERT_GT(png.size(), 8u);
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()));
    decoded.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
    ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(decoded.width, 640u);
    EXPECT_EQ(decoded.height, 480u);
    EXPECT_TRUE(pixels == image.rgb);

    EXPECT_TRUE(encode_png(RgbImage{}).empty());
    EXPECT_FALSE(write_png("/nonexistent-folder/page.png", image));
}

}  // namespace
