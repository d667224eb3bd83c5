#pragma once

// Small pictures of page areas for the screen tests: one line per pixel row, a hex digit
// per pixel and "." for attribute 0.

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace screen_pictures {

inline std::string picture(const platform::PageImage& page, int x, int y, int width, int height) {
    std::string out;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            int attribute = page.at(column, row);
            out += attribute == 0 ? '.' : "0123456789ABCDEF"[attribute];
        }
        out += '\n';
    }
    return out;
}

inline std::string picture(const platform::Screen& screen, int x, int y, int width, int height) {
    return picture(screen.page(), x, y, width, height);
}

// Paints a picture with its top left pixel at (x, y), pixel by pixel.
inline void paint(platform::Screen& screen, int x, int y, std::string_view lines) {
    int row = 0, column = 0;
    for (char pixel : lines) {
        if (pixel == '\n') {
            ++row;
            column = 0;
            continue;
        }
        int attribute = pixel == '.' ? 0 : std::stoi(std::string(1, pixel), nullptr, 16);
        screen.draw_line(x + column, y + row, x + column, y + row, attribute, platform::Shape::line);
        ++column;
    }
}

}  // namespace screen_pictures
