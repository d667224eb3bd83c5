#include "planner/planner.h"

namespace planner {

// Stand-in until the colour file dialogs are built.
void Planner::save_dialog() {}

}  // namespace planner
