#include "planner/planner.h"

namespace planner {

// Stand-in until the colour file dialogs are built.
void Planner::open_dialog() {}

}  // namespace planner
