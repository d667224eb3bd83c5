#include "planner/planner.h"

namespace planner {

// Stand-in until the directory view arms the handler; never armed before that.
void Planner::planner_error_handler() {}

}  // namespace planner
