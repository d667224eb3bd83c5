#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace platform::window {

// The desktop window: shows the runtime's page, turns key presses into key codes,
// asks the unhandled-error question in a box drawn over the page, beeps and prints.
// The main thread starts the video (start_video) and runs the window (run); the
// planner thread calls the Frontend operations. SDL stays inside this folder.
class WindowFrontend : public Frontend {
public:
    WindowFrontend();
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    // Main thread, before any other thread of the program exists and with the termination
    // signals blocked (block_termination_signals()): starting SDL's video sets the
    // process's locale and puts it back, which no other thread may see half done. Then
    // starts the thread that takes those signals. False, after one line on stderr, when
    // there is no display.
    bool start_video();
    // Main thread, after start_video(): opens the window and shows the page until
    // planner_finished() is called. Closing the window and the termination signals ask the
    // runtime to end the planner and keep serving it until it has. SDL has quit when it
    // returns. False when no window could be opened (the planner must then be asked to
    // end; every error box it raises answers No).
    bool run(Runtime& runtime);

    // Planner thread, as its last act: run() returns.
    void planner_finished();
    // Waits up to a limit for planner_finished(); true when it came.
    bool wait_planner_finished(std::chrono::milliseconds limit);
    // Main thread, once the planner has finished: the printer goes on sending the pages
    // left while the print service answers, within the limits of the program's end, then
    // drops them (saying so on stderr). A termination signal taken meanwhile, or since
    // the program began to close, drops them at once. False
    // when the printer's thread is held up inside the printing library and cannot be
    // joined: the caller must then end the process at once (std::_Exit), which loses
    // nothing the planner has written.
    bool finish_printing();

    void wait_for_input(Runtime& runtime, const PlannerWait& wait) override;
    void wait_for_timer_step(Runtime& runtime, const PlannerWait& wait) override;
    double clock_seconds() override;
    bool ask_continue(const ErrorReport& report) override;
    void beep() override;
    void print_page(const std::vector<std::string>& lines) override;
    void page_changed(Runtime& runtime) override;

private:
    struct Shared;
    // Main thread, on meeting the loss of the display (x11_display_loss.h): ends the
    // planner as a close does, lets a save finish, gives the printer its time, and ends
    // the process with status 1.
    [[noreturn]] void end_without_display(Runtime& runtime);

    std::unique_ptr<Shared> shared_;
};

// Seconds since local midnight, with the fraction, read from the wall clock.
double local_seconds_since_midnight();

}  // namespace platform::window
