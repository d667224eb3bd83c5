#include "planner/planner.h"

namespace planner {

// Stand-in until the pop-up menu is built: the editor's chain goes on with key_in.
void Planner::popup_menu() {}

}  // namespace planner
