#include <string>

#include "planner/key_input.h"
#include "planner/planner.h"

namespace planner {

// Polls the keyboard and runs every key through the fixed chain of commands. Letters
// are compared exactly, so each command names both cases. Every key that does not
// leave the chain for a tool or a level step ends by redrawing the prompts.
void Planner::editor_key_loop() {
    const auto [left, right, down, up] = arrow_keys(rt);
    auto key_is = [this](std::string_view a, std::string_view b = {}) {
        return key_matches(rt, key_in, a, b);
    };

    for (;;) {
        key_in = rt.read_key();
        poll_counter = poll_counter + 1;
        if (poll_counter == 4) poll_counter = 1;
        if (key_in.empty()) continue;

        if (key_is("F", "f")) box_chooser();
        if (key_is("B", "b")) {
            background_pick = 1;
            box_chooser();
        }
        if (key_is(left)) channel = channel - 1;
        if (channel == 0) channel = 1;
        if (key_is(right)) channel = channel + 1;
        if (channel == 4) channel = 3;
        if (key_is("R", "r")) {
            ready_made_direct = 1;
            popup_menu();
        }
        if (key_is("m", "M")) {
            popup_menu();
            if (redraw_main == 1 || ready_made_closed == 1) go_to(Entry::redisplay_all);
        }
        if (ready_made_closed == 1) go_to(Entry::redisplay_all);
        if (full_palette_loaded == 1) {
            full_palette_loaded = 0;
            ready_made_picked = 0;
            go_to(Entry::redraw_from_values);
        }
        if (ready_made_picked == 1) {
            auto_shade();
            go_to(Entry::redisplay_all);
        }
        if (grid_shown == 1) {
            grid_shown = 0;
            go_to(Entry::redraw_from_values);
        }
        // The tests from here on see whatever key_in holds now: after the menu, the key
        // that closed it.
        if (key_is("s", "S")) {
            auto_shade();
            auto_shade_done = 1;
            go_to(Entry::redisplay_all);
        }
        if (key_is("T", "t")) go_to(Entry::scribora_screen);
        if (key_is(down)) go_to(Entry::level_step_down);
        if (key_is(up)) go_to(Entry::level_step_up);
        go_to(Entry::redraw_prompts);
    }
}

}  // namespace planner
