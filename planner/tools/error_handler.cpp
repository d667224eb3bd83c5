#include <string_view>

#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

struct ErrorMessage {
    int number;
    std::string_view text;
};

// The errors a user can put right: the interrupted routine goes on after the failing step.
constexpr ErrorMessage reported_errors[] = {
    {53, "The file does not exist"},
    {71, "Disk not ready"},
    {76, "Path not found"},
    {68, "Device unavailable"},
};

}  // namespace

// Armed by the directory view. Four file errors get a message at row 14, column 20 and
// the interrupted routine goes on. Any other error abandons whatever runs: the handler
// switches itself off, shows the directory view's closing prompt on a cleared screen and
// rebuilds the editor; a function key pressed meanwhile runs once the editor stands. A
// colour file dialog abandoned this way closes file 1 as it unwinds, so the next dialog
// can open its own file.
void Planner::planner_error_handler() {
    error_number = static_cast<int16_t>(rt.get_error_number());
    for (const ErrorMessage& message : reported_errors) {
        if (error_number == message.number) {
            print_at(rt, 14, 20, {message.text});
            return;
        }
    }

    rt.arm_error_handler(false);
    resume_dir_prompt = 1;
    redraw_main = 1;
    rt.clear_screen();
    popup_menu();
    // The handling ends here, but a function key pressed meanwhile runs only once the
    // editor stands again: the redisplay's last layer releases it.
    rt.hold_traps();
    go_to(Entry::redisplay_all);
}

}  // namespace planner
