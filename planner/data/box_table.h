#pragma once

#include <array>

#include "planner/data/palette_colour.h"

namespace planner::data {

// One colour box of the editor: its attribute, the corner of its outline, and the two
// turtle commands that move to that corner and fill the interior. The commands are
// passed to the turtle exactly as they stand, blanks included.
struct ColourBox {
    int attribute;
    int x;
    int y;
    const char* move_command;
    const char* fill_command;
};

extern const std::array<ColourBox, 14> colour_boxes;

// Drawn from the box's corner: the closed outline, then a blind move inside it.
inline constexpr const char* box_outline_command = "D60R99 U60L99 BF2";
inline constexpr const char* box_outline_colour_command = "C1 ";

// The box numbers under the fifth place of the third row.
extern const std::array<PlacedText, 3> number_legend;

}  // namespace planner::data
