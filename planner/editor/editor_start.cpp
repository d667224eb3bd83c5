#include "planner/data/editor_defaults.h"
#include "planner/planner.h"

namespace planner {

// Sets up the editor from scratch with its default colours. The selected slot and
// channel, the frame colour flag and the route flags keep their values.
void Planner::editor_start() {
    const data::SlotColour& background = data::editor_background_default;

    rt.clear_screen();
    rt.set_palette_entry();
    rt.set_palette_entry(0, background.value);
    // Slots 16 and 17 (Scribora's background and text) keep this 1 until they are stepped.
    for (float each_slot = 2; each_slot <= 17; each_slot = each_slot + 1) {
        palette_value[each_slot] = 1;
        rt.step();
    }
    rt.set_key_trap_handler(1, [this] { exit_planner(); });
    for (const data::SlotColour& box : data::editor_box_defaults) {
        rt.set_palette_entry(box.slot, box.value);
        palette_value[box.slot] = box.value;
    }
    palette_value[background.slot] = background.value;
    for (const data::SlotColour& colour : data::editor_box_defaults) {
        blue_level[colour.slot] = colour.blue;
        green_level[colour.slot] = colour.green;
        red_level[colour.slot] = colour.red;
    }
    blue_level[background.slot] = background.blue;
    green_level[background.slot] = background.green;
    red_level[background.slot] = background.red;
    rt.set_palette_entry(0, background.value);
    redraw_from_values();
}

}  // namespace planner
