#include "planner/planner.h"

namespace planner {

void Planner::exit_planner() {
    // With the traps off, the function keys count as ordinary keys at the end prompt.
    rt.set_key_trap_state(1, false);
    rt.set_key_trap_state(2, false);
    rt.set_key_trap_state(4, false);
    rt.set_key_trap_state(5, false);
    rt.end_program();
}

}  // namespace planner
