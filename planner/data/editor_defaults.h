#pragma once

#include <array>

namespace planner::data {

// A slot's colour as the editor starts with it: the three levels and the colour value
// 65536*blue + 256*green + red, kept as separate constants that agree.
struct SlotColour {
    int slot;
    float red;
    float green;
    float blue;
    float value;
};

// Boxes 1..14 (slots 2..15, each shown on the attribute of its own number).
extern const std::array<SlotColour, 14> editor_box_defaults;

// The editor background, slot 20, shown on attribute 0: grey (31,31,31).
extern const SlotColour editor_background_default;

// Attribute 1, the colour of every frame and text of the editor.
inline constexpr float frame_white = 4144959;  // (63,63,63)
inline constexpr float frame_near_black = 1;   // (1,0,0)

}  // namespace planner::data
