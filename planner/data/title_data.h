#pragma once

#include <array>

#include "planner/data/palette_colour.h"

namespace planner::data {

// The title's palette, attribute 0 first. Entry 0 matches the innermost box, so the
// cells of the program's name do not stand out from it; entry 15 is faded in.
extern const std::array<PaletteColour, 16> title_palette;

// Six panels in a 3 x 2 grid over pixel rows 0..396.
extern const std::array<FilledBox, 6> title_panels;

// Eight boxes centred on (320,198), outermost first.
extern const std::array<FilledBox, 8> title_boxes;

}  // namespace planner::data
