#include "planner/planner.h"

namespace planner {

float& SlotArray::operator[](double index) {
    const double rounded = platform::round_half_even(index);
    if (!(rounded >= 0 && rounded <= upper_bound)) {
        runtime_.raise_error(platform::error::subscript_out_of_range);
        scratch_ = 0;
        return scratch_;
    }
    return values_[static_cast<size_t>(rounded)];
}

Planner::Planner(platform::Runtime& runtime) : State(runtime), rt(runtime) {}

void Planner::run() {
    Entry next = Entry::title_screen;
    // The traps are live from their binding on: an F5 pressed while the start-up binds
    // the last handlers already sends control to the editor.
    try {
        planner_main();
    } catch (const Transfer& transfer) {
        next = transfer.target;
    }
    for (;;) {
        try {
            enter(next);
        } catch (const Transfer& transfer) {
            next = transfer.target;
        }
    }
}

void Planner::enter(Entry entry) {
    switch (entry) {
        case Entry::title_screen: title_screen();
        case Entry::help_pages: help_pages();
        case Entry::editor_start: editor_start();
        case Entry::redraw_from_values: redraw_from_values();
        case Entry::redraw_from_frame_colour: redraw_from_frame_colour();
        case Entry::redraw_from_boxes: redraw_from_boxes();
        case Entry::redraw_from_function_list: redraw_from_function_list();
        case Entry::redraw_prompts: redraw_prompts();
        case Entry::editor_key_loop: editor_key_loop();
        case Entry::redisplay_all:
            // Gone to with a route flag set, it always takes a route. Should a dialog
            // at a boundary have taken that route already, the editor goes on polling.
            redisplay_all();
            redraw_prompts();
        case Entry::restore_editor_palette: restore_editor_palette();
        case Entry::level_step_down: level_step_down();
        case Entry::level_step_up: level_step_up();
        case Entry::scribora_screen: scribora_screen();
    }
    redraw_prompts();
}

}  // namespace planner
