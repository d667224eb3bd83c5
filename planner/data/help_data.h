#pragma once

#include <array>
#include <span>

#include "planner/data/palette_colour.h"

namespace planner::data {

// The help palette, set on pages 1 and 2 in this order: 0, 1, 2, 3, 15.
extern const std::array<PaletteColour, 5> help_palette;

inline constexpr int help_page_count = 6;
inline constexpr int help_body_attribute = 2;
inline constexpr int help_heading_attribute = 3;
inline constexpr int help_footer_attribute = 3;
inline constexpr int help_marker_attribute = 15;

// One text of a help page: where it stands, and in which attribute.
struct HelpText {
    int row;
    int column;
    int attribute;
    const char* text;
};

// The body and the footer of a page (1..6), in drawing order; the footer is on row 28.
std::span<const HelpText> help_body(int page);
std::span<const HelpText> help_footer(int page);

}  // namespace planner::data
