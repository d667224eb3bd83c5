#pragma once

namespace planner {

// Whether the editor background counts as light, so that frames and texts must be
// near black: at least two of its levels above 55, or all three above 50.
bool background_is_light(float red, float green, float blue);

}  // namespace planner
