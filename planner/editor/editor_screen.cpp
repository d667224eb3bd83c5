#include "planner/data/editor_defaults.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

// The editor's screen is built in layers. Each entry point runs its own layer and then
// every later one, and ends in the key loop.

void Planner::redraw_from_values() {
    redisplay_all();  // a route taken there builds the rest itself
    redraw_from_frame_colour();
}

void Planner::redraw_from_frame_colour() {
    if (light_background == 0) {
        rt.set_palette_entry(1, data::frame_white);
    } else {
        rt.set_palette_entry(1, data::frame_near_black);
    }
    rt.set_color(1);
    redraw_from_boxes();
}

void Planner::redraw_from_boxes() {
    draw_colour_boxes();
    redraw_from_function_list();
}

void Planner::redraw_from_function_list() {
    print_at(rt, 20, 67, {"OPEN: F2"});
    print_at(rt, 21, 67, {"SAVE: F4"});
    print_at(rt, 22, 67, {"        "});
    print_at(rt, 23, 67, {"MENU: M "});
    print_at(rt, 24, 67, {"EXIT: F1"});
    print_at(rt, 26, 64, {"Ready-Made :  R"});
    print_at(rt, 27, 64, {"Auto-Shade :  S"});
    print_at(rt, 28, 64, {"Scribora:  T"});
    rt.draw_line(500, 296, 632, 456, {}, platform::Shape::box);
    redraw_prompts();
}

void Planner::redraw_prompts() {
    print_at(rt, 23, 17, {"Press B to select background."});
    print_at(rt, 25, 17, {"Press F to select foreground."});
    // The background's own lines print over this frame's edges, so it is drawn again.
    rt.draw_line(8, 354, 104, 462, 1, platform::Shape::box);
    print_at(rt, 24, 5, {" BACK-"});
    print_at(rt, 25, 5, {"GROUND"});
    if (channel == 1) {
        print_at(rt, 27, 15, {"  Hue:  RED  green  blue  :"});
    } else if (channel == 2) {
        print_at(rt, 27, 15, {"  Hue:  red  GREEN  blue  :"});
    } else if (channel == 3) {
        print_at(rt, 27, 15, {"  Hue:  red  green  BLUE  :"});
    }
    rt.locate_cursor(27, 44);
    print_items(rt, {rt.chr_string(24), " value ", rt.chr_string(25)}, false);
    print_at(rt, 28, 17, {"        <--      --> "});
    poll_counter = 1;
    // The editor stands complete: function keys that an error fallback held run from the
    // key loop's first poll on.
    rt.release_traps();
    editor_key_loop();
}

}  // namespace planner
