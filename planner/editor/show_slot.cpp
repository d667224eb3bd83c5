#include "planner/data/editor_defaults.h"
#include "planner/data/slot_positions.h"
#include "planner/editor/background_contrast.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

bool background_is_light(float red, float green, float blue) {
    return (blue > 55 && green > 55) || (blue > 55 && red > 55) || (green > 55 && red > 55) ||
           (blue > 50 && green > 50 && red > 50);
}

namespace {

// Where a slot's lines stand. Only the box chooser can leave a slot with a fraction; it
// is taken as the whole slot it rounds to. A slot the editor does not show prints at
// box 1's place.
const data::SlotPosition& lines_of(float slot) {
    const data::SlotPosition* position = data::find_slot_position(platform::round_half_even(slot));
    return position != nullptr ? *position : data::slot_positions.front();
}

}  // namespace

// Shows the selected slot after a level step: its colour through its palette entry, its
// levels and value under its box (the background's inside its label's frame). Every
// step reads `slot` afresh: an open dialog run at a step boundary here reloads the
// boxes and selects the background, and the steps still to come then act on it.
void Planner::show_slot() {
    palette_value[slot] = (65536.0f * blue_level[slot] + 256.0f * green_level[slot]) + red_level[slot];
    if (const data::SlotPosition* position = data::find_slot_position(platform::round_half_even(slot))) {
        rt.set_palette_entry(position->attribute, palette_value[slot]);
    }

    // Each line covers what the line before left: one step shortens the levels line by
    // one cell at most (its old last cell was a blank) and the value by four at most.
    const data::SlotPosition& levels = lines_of(slot);
    rt.locate_cursor(levels.levels_row, levels.levels_column);
    print_items(rt,
                {rt.single_to_str(red_level[slot]) + " ", rt.single_to_str(green_level[slot]) + " ",
                 rt.single_to_str(blue_level[slot]) + " "},
                true);
    const data::SlotPosition& value = lines_of(slot);
    rt.locate_cursor(value.value_row, value.value_column);
    print_items(rt, {rt.single_to_str(palette_value[slot]) + " ", "      "}, true);

    if (platform::round_half_even(slot) == 20) {
        if (background_is_light(red_level[20], green_level[20], blue_level[20])) {
            rt.set_palette_entry(1, data::frame_near_black);
            light_background = 1;
        } else {
            light_background = 0;
            rt.set_palette_entry(1, data::frame_white);
        }
    }
    go_to(Entry::redraw_prompts);
}

}  // namespace planner
