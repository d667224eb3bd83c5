#include "planner/data/editor_defaults.h"
#include "planner/planner.h"

namespace planner {

// Loads the editor's colours into the palette again after a tool used the entries.
void Planner::restore_editor_palette() {
    for (float attribute = 2; attribute <= 15; attribute = attribute + 1) {
        rt.set_palette_entry(attribute, palette_value[attribute]);
    }
    rt.set_palette_entry(1, data::frame_white);
    rt.set_palette_entry(0, palette_value[20]);
    redraw_from_frame_colour();
}

}  // namespace planner
