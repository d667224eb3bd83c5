#include "planner/planner.h"

namespace planner {

// Stand-in until the box chooser is built.
void Planner::box_chooser() { background_pick = 0; }

}  // namespace planner
