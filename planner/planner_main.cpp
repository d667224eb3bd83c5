#include "planner/planner.h"

namespace planner {

// The program state exists and is zero from construction on: every number 0, every
// text empty, the colour arrays (0..30) and both screen-save buffers (0..12000)
// sized once and cleared.
void Planner::planner_main() {
    // The error handler is bound from the start but receives errors only once the
    // directory view has armed it.
    rt.set_error_handler([this] { planner_error_handler(); });

    rt.clear_screen();
    rt.set_screen_mode(12);
    rt.set_palette_entry();

    rt.set_key_trap_state(1, true);
    rt.set_key_trap_state(2, true);
    rt.set_key_trap_state(4, true);
    rt.set_key_trap_state(5, true);

    rt.set_key_trap_handler(2, [this] { open_dialog(); });
    rt.set_key_trap_handler(4, [this] { save_dialog(); });
    rt.set_key_trap_handler(1, [this] { exit_planner(); });
    // F5 abandons whatever screen runs and starts the editor afresh. Bound last, it may
    // act at once, so nothing of the start-up may follow it.
    rt.set_key_trap_handler(5, [] { go_to(Entry::editor_start); });
}

}  // namespace planner
