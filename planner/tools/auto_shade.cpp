#include "planner/planner.h"

namespace planner {

// Stand-in until Auto-shade is built.
void Planner::auto_shade() {}

}  // namespace planner
