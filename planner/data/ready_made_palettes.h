#pragma once

#include <array>

namespace planner::data {

// Three six-bit levels of one colour.
struct Levels {
    float red;
    float green;
    float blue;
};

// A palette given by its middle colour alone; Auto-shade derives the 14 boxes from it.
// Every middle colour has a level above 0 and none above 53, as Auto-shade's one-colour
// entry demands.
struct MiddleColourPalette {
    int number;
    Levels middle;
};

// A palette that sets all 14 colour boxes directly (box 1 first).
struct FullPalette {
    int number;
    const char* name;
    std::array<Levels, 14> boxes;
};

// Palettes 1..36 (twelve hues at three brown levels: number = 12 * level + hue), then
// palette 44, the greys.
extern const std::array<MiddleColourPalette, 37> ready_made_middle_colours;

// Palettes 37..43: Pastels, Medium and Intense around the colour wheel, then Warms,
// Mids, Cools and Browns.
extern const std::array<FullPalette, 7> ready_made_full_palettes;

// The palette of a number, or nullptr when it is not of that form (or no palette).
const MiddleColourPalette* find_middle_colour_palette(int number);
const FullPalette* find_full_palette(int number);

}  // namespace planner::data
