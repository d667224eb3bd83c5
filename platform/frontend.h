#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

class Runtime;

// What the unhandled-error box shows.
struct ErrorReport {
    int number = 0;
    std::string message;  // "Illegal function call", ...
    std::string where;    // the failing step in the planner's source, "file:line"
    std::string title;    // "Unhandled Error #5 - tintarium"
};

// What ends a wait of the planner thread, as the runtime knows it: the keys that end
// it, and how long it may last at the longest (none: until a key, a close request or a
// wake-up). A close request ends every wait.
struct PlannerWait {
    KeyWaitEnds keys;
    std::optional<double> longest_seconds;
};

// Whatever shows the page: the SDL window, or the headless runner of test scripts.
// All calls come from the planner thread.
class Frontend {
public:
    virtual ~Frontend() = default;

    // A key poll or a line input found no key waiting. The window shows the finished
    // page and sleeps until `wait` ends; the headless runner presses the next key of
    // its script (or takes a snapshot, or lets virtual time pass). May throw
    // ProgramEnded.
    virtual void wait_for_input(Runtime& runtime, const PlannerWait& wait) = 0;

    // One reading of the timer (the headless runner's virtual clock moves on; a real
    // clock needs nothing done first).
    virtual void timer_polled(Runtime& /*runtime*/) {}

    // A timer reading would give the value of the last one again, with nothing done
    // in between: a timed wait polls. The window shows the finished page and sleeps
    // until the timer's next step (wait.longest_seconds); virtual clocks do nothing.
    virtual void wait_for_timer_step(Runtime& /*runtime*/, const PlannerWait& /*wait*/) {}

    // Seconds since midnight, not yet cut to the timer's grain.
    virtual double clock_seconds() = 0;

    // The unhandled-error box: true for Yes (go on with the next step), false for No.
    virtual bool ask_continue(const ErrorReport& report) = 0;

    // The planner's own error handler has taken an error (scripted runs log it).
    virtual void error_handled(int /*number*/) {}

    virtual void beep() = 0;

    // A finished printer page: 60 lines of 80 columns.
    virtual void print_page(const std::vector<std::string>& lines) = 0;

    // Something of the page or palette changed (planner thread, after the change).
    virtual void page_changed(Runtime& /*runtime*/) {}
};

}  // namespace platform
