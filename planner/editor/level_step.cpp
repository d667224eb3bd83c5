/*
 * Steps one colour level of the selected slot by one, kept within 0..63, then shows the slot,
 * which rebuilds its value and returns to the prompts.
 */
#include "planner/editor/level_step.h"

#include "planner/planner.h"

namespace planner {

// With the channel outside 1..3 this gives nullptr, so a step changes nothing, yet the slot is
// still shown again.
float* selected_level(State& state) {
    if (state.channel == 3) return &state.blue_level[state.slot];
    if (state.channel == 2) return &state.green_level[state.slot];
    if (state.channel == 1) return &state.red_level[state.slot];
    return nullptr;
}

void step_level_down(State& state) {
    if (float* level = selected_level(state)) {
        *level = *level - 1;
        if (*level < 0) *level = 0;
    }
}

void step_level_up(State& state) {
    if (float* level = selected_level(state)) {
        *level = *level + 1;
        if (*level > 63) *level = 63;
    }
}

void Planner::level_step_down() {
    step_level_down(*this);
    show_slot();
}

void Planner::level_step_up() {
    step_level_up(*this);
    show_slot();
}

}  // namespace planner
