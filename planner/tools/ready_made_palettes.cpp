#include "planner/data/ready_made_palettes.h"

#include "planner/planner.h"

namespace planner {

// Loads palette palette_number (1..44; the page has set ready_made_picked already). A
// number that is not whole matches no palette and loads palette 1. A middle-colour
// palette only stores its middle colour: the editor finds ready_made_picked set and has
// Auto-shade shade the 14 boxes from it. A full palette sets the boxes itself.
void Planner::load_ready_made_palette() {
    int number = 1;
    for (int candidate = 1; candidate <= 44; ++candidate)
        if (palette_number == static_cast<float>(candidate)) number = candidate;

    if (const data::MiddleColourPalette* palette = data::find_middle_colour_palette(number)) {
        mid_r = palette->middle.red;
        mid_g = palette->middle.green;
        mid_b = palette->middle.blue;
        return;
    }
    const data::FullPalette* palette = data::find_full_palette(number);
    if (palette == nullptr) return;  // every number 1..44 has a palette of one form
    for (int box = 1; box <= 14; ++box) {
        const data::Levels& levels = palette->boxes[box - 1];
        red_level[box + 1] = levels.red;
        green_level[box + 1] = levels.green;
        blue_level[box + 1] = levels.blue;
        slot = static_cast<float>(box + 1);
        set_slot_colour();
    }
    full_palette_loaded = 1;
}

// The colour value of the slot in `slot` from its three levels, in single precision and
// added in the order the palette value is defined, and its palette entry.
void Planner::set_slot_colour() {
    const float blue_part = 65536.0f * blue_level[slot];
    const float green_part = 256.0f * green_level[slot];
    const float blue_and_green = blue_part + green_part;
    palette_value[slot] = blue_and_green + red_level[slot];
    rt.set_palette_entry(slot, palette_value[slot]);
}

}  // namespace planner
