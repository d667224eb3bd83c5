#include "planner/planner.h"

namespace planner {

namespace {

// The level of the selected channel, tested blue first; none for a channel outside 1..3.
float* selected_level(State& state) {
    if (state.channel == 3) return &state.blue_level[state.slot];
    if (state.channel == 2) return &state.green_level[state.slot];
    if (state.channel == 1) return &state.red_level[state.slot];
    return nullptr;
}

}  // namespace

// Each step clamps its own side only, so a level outside 0..63 that a colour file
// brought in is not pulled back by the other arrow.
void Planner::level_step_down() {
    if (float* level = selected_level(*this)) {
        *level = *level - 1;
        if (*level < 0) *level = 0;
    }
    show_slot();
}

void Planner::level_step_up() {
    if (float* level = selected_level(*this)) {
        *level = *level + 1;
        if (*level > 63) *level = 63;
    }
    show_slot();
}

}  // namespace planner
