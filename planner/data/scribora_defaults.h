#pragma once

#include <array>

#include "planner/data/palette_colour.h"

namespace planner::data {

// One of the four colours that Scribora plans. Its colour lives in the shared colour
// arrays at its slot and is shown on its own attribute, so the whole sample screen
// changes with it; its levels and value are printed in a value panel of its own.
struct ScriboraItem {
    const char* key;  // the selecting letter in capitals, also the `selected_item` text
    const char* key_lower;
    int slot;
    int attribute;
    float red;  // the default levels, loaded once per run
    float green;
    float blue;
    float value;       // the colour shown until the item is first stepped
    int marker_row;    // the row of its "X" in the Select list
    PlacedText label;  // value panel: the label,
    int levels_row;    // the three levels,
    int levels_column;
    int value_row;  // and the colour value
    int value_column;
};

// Background, text, menu box and menu items, in this order (slots 16..19).
extern const std::array<ScriboraItem, 4> scribora_items;

// The item shown on a slot, or nullptr for a slot that is not one of 16..19.
const ScriboraItem* find_scribora_item(double slot);

// The six greys of the sample panels, attributes 6..11.
extern const std::array<PaletteColour, 6> scribora_greys;

// Attribute 3: frames, labels, markers and value panels. White on entry; near black
// while the background item counts as light.
inline constexpr int scribora_frame_attribute = 3;
inline constexpr float scribora_frame_white = 4144959;  // (63,63,63)
inline constexpr float scribora_frame_near_black = 1;   // (1,0,0)

}  // namespace planner::data
