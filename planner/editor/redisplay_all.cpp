#include <string>

#include "planner/data/slot_positions.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

// Prints every slot's levels and value, which leaves the background (slot 20) selected,
// then takes the first route that a tool asked for, or returns.
void Planner::redisplay_all() {
    rt.set_color(1);
    for (const data::SlotPosition& position : data::slot_positions) {
        slot = static_cast<float>(position.slot);
        // The last box and the background end their lines one blank shorter.
        const bool short_tail = position.slot == 15 || position.slot == 20;
        rt.locate_cursor(position.levels_row, position.levels_column);
        print_items(rt,
                    {rt.single_to_str(red_level[slot]) + " ", rt.single_to_str(green_level[slot]) + " ",
                     rt.single_to_str(blue_level[slot]) + " ", short_tail ? " " : "  "},
                    true);
        rt.locate_cursor(position.value_row, position.value_column);
        print_items(rt, {rt.single_to_str(palette_value[slot]) + " ", short_tail ? "      " : "       "},
                    true);
    }

    if (ready_made_picked == 1) {
        ready_made_picked = 0;
        auto_shade_done = 0;
        go_to(Entry::redraw_from_frame_colour);
    }
    if (auto_shade_done == 1) {
        auto_shade_done = 0;
        go_to(Entry::redraw_from_function_list);
    }
    if (redraw_main == 1) {
        redraw_main = 0;
        go_to(Entry::restore_editor_palette);
    }
    if (dir_requested == 1) {
        dir_requested = 0;
        go_to(Entry::restore_editor_palette);
    }
    if (ready_made_closed == 1) {
        ready_made_closed = 0;
        go_to(Entry::restore_editor_palette);
    }

    // Printing clears whole cells, and the lines of box 14 and the background reach the
    // cells of these two frames, so both are drawn again.
    rt.draw_line(500, 296, 632, 456, {}, platform::Shape::box);
    rt.draw_line(8, 354, 104, 462, 1, platform::Shape::box);
}

}  // namespace planner
