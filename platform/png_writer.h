#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/page.h"

namespace platform {

// An 8-bit RGB picture, row by row from the top left, three bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The page as the window shows it at scale 1: every pixel through its palette entry.
RgbImage render_page(const PageImage& page);

std::vector<uint8_t> encode_png(const RgbImage& image);
bool write_png(const std::string& path, const RgbImage& image);

}  // namespace platform
