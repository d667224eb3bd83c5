#pragma once

#include "planner/state.h"

namespace planner {

// The level of the selected channel at the slot, tested blue first; none for a channel
// outside 1..3.
float* selected_level(State& state);

// One step of the selected level down or up. Each step clamps its own side only, so a
// level outside 0..63 that a colour file brought in is not pulled back by the other arrow.
void step_level_down(State& state);
void step_level_up(State& state);

}  // namespace planner
