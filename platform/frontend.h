#pragma once

#include <string>
#include <vector>

namespace platform {

class Runtime;

// What the unhandled-error box shows.
struct ErrorReport {
    int number = 0;
    std::string message;  // "Illegal function call", ...
    std::string where;    // the failing step in the planner's source, "file:line"
    std::string title;    // "Unhandled Error #5 - tintarium"
};

// Whatever shows the page: the SDL window, or the headless runner of test scripts.
// All calls come from the planner thread.
class Frontend {
public:
    virtual ~Frontend() = default;

    // A key poll or a line input found no key waiting. The window waits briefly for
    // one; the headless runner presses the next key of its script (or takes a
    // snapshot, or lets virtual time pass). May throw ProgramEnded.
    virtual void wait_for_input(Runtime& runtime) = 0;

    // One poll of the timer inside a timed wait; the window pauses briefly.
    virtual void timer_polled(Runtime& runtime) = 0;

    // Seconds since midnight, not yet cut to the timer's grain.
    virtual double clock_seconds() = 0;

    // The unhandled-error box: true for Yes (go on with the next step), false for No.
    virtual bool ask_continue(const ErrorReport& report) = 0;

    // The planner's own error handler has taken an error (scripted runs log it).
    virtual void error_handled(int /*number*/) {}

    virtual void beep() = 0;

    // A finished printer page: 60 lines of 80 columns.
    virtual void print_page(const std::vector<std::string>& lines) = 0;

    // Something of the page or palette changed (the window wakes its presenter).
    virtual void page_changed() {}
};

}  // namespace platform
