#include "planner/data/box_table.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

// Draws the 14 colour boxes over whatever the screen holds, then their number legend.
// A fill spreads over every pixel not of attribute 1 connected to its start, so each
// outline is drawn closed before its fill runs.
void Planner::draw_colour_boxes() {
    for (const data::ColourBox& box : data::colour_boxes) {
        rt.draw_string(data::box_outline_colour_command);
        rt.draw_string(box.move_command);
        rt.draw_string(data::box_outline_command);
        rt.draw_string(box.fill_command);
    }
    for (const data::PlacedText& line : data::number_legend) {
        print_at(rt, line.row, line.column, {line.text});
    }
}

}  // namespace planner
