#include <string>

#include "planner/planner.h"

namespace planner {

// Auto-shade replaces the 14 colour boxes with three rows of shades built from a
// middle colour (box 1), a light end (box 11) and a dark end (box 5). Its pages use
// the lower part of the editor screen; the editor's redisplay rebuilds the rest.
void Planner::auto_shade() {
    // A middle-colour ready-made palette has stored its middle colour already: no page.
    if (ready_made_picked == 1) {
        shading_step();
        shade_ramps();
        return;
    }
    // A quit is pending only between a typed 99 and the closing step. Should F5 have
    // abandoned a run inside that closing step, its quit must not end this run early.
    quit_shade = 0;
    shade_choice_page();
}

void Planner::print_shade_line(double row, double column, std::string_view text) {
    rt.locate_cursor(row, column);
    rt.print_string(text);
    rt.print_line_end();
}

// Blanks columns 1 to 76 of text rows 21 to 28; each line end moves down a row.
void Planner::clear_shade_rows() {
    const std::string blanks(76, ' ');
    rt.locate_cursor(21, 1);
    for (int row = 21; row <= 28; ++row) {
        rt.print_string(blanks);
        rt.print_line_end();
    }
}

void Planner::shade_choice_page() {
    // The function list and the background label make room for the page.
    rt.draw_line(500, 296, 632, 456, 0, platform::Shape::filled_box);
    rt.draw_line(8, 354, 104, 462, 0, platform::Shape::filled_box);
    clear_shade_rows();
    print_shade_line(23, 5, "Set box 1 only, as middle value : Q");
    print_shade_line(26, 5, "Set boxes 11, 1, and 5          : Z");
    for (;;) {
        key_in = rt.read_key();
        if (key_in == "Q" || key_in == "q") {
            middle_value_page();
            return;
        }
        if (key_in == "Z" || key_in == "z") {
            three_box_page();
            return;
        }
    }
}

void Planner::close_shade_pages() {
    clear_shade_rows();
    // The frame of the ordering rules reaches below row 28, which the clearing misses.
    rt.draw_line(48, 392, 400, 456, 0, platform::Shape::box);
    if (quit_shade == 1) {
        quit_shade = 0;
        return;
    }
    shade_ramps();
}

}  // namespace planner
