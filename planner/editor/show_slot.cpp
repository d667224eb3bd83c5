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

// Shows the selected slot after a level step: its colour through its palette entry, its
// levels and value under its box (the background's inside its label's frame).
void Planner::show_slot() {
    // Only the box chooser can leave a slot with a fraction; the slot is then taken as
    // the whole slot it rounds to, for its levels, its palette entry and its lines alike.
    const double shown = platform::round_half_even(slot);
    const data::SlotPosition* position = data::find_slot_position(shown);

    palette_value[shown] = (65536.0f * blue_level[shown] + 256.0f * green_level[shown]) + red_level[shown];
    if (position != nullptr) rt.set_palette_entry(position->attribute, palette_value[shown]);

    // A slot the editor does not show prints at box 1's place.
    const data::SlotPosition& lines = position != nullptr ? *position : data::slot_positions.front();
    // Each line covers what the line before left: one step shortens the levels line by
    // one cell at most (its old last cell was a blank) and the value by four at most.
    rt.locate_cursor(lines.levels_row, lines.levels_column);
    print_items(rt,
                {rt.single_to_str(red_level[shown]) + " ", rt.single_to_str(green_level[shown]) + " ",
                 rt.single_to_str(blue_level[shown]) + " "},
                true);
    rt.locate_cursor(lines.value_row, lines.value_column);
    print_items(rt, {rt.single_to_str(palette_value[shown]) + " ", "      "}, true);

    if (shown == 20) {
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
