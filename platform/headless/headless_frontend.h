#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/headless/key_script.h"
#include "platform/page.h"

namespace platform::headless {

// The runtime's front end for scripted runs: keys come from a key script one at a time,
// whenever the planner waits for input; time is a virtual clock that moves by a fixed
// small amount per poll; snapshots, events and printed pages go to files in the output
// folder. Every run of a script is therefore identical.
class HeadlessFrontend : public Frontend {
public:
    // Exit status of a run whose unhandled-error box found no {YES} or {NO} to answer it.
    static constexpr int unanswered_box_status = 3;
    // Virtual seconds that one poll (a wait for input or a timer reading) takes.
    static constexpr double poll_seconds = 0.001;

    HeadlessFrontend(std::vector<ScriptItem> items, std::string out_dir, double clock_start);

    void wait_for_input(Runtime& runtime, const PlannerWait&) override;
    void timer_polled(Runtime& runtime) override;
    double clock_seconds() override;
    bool ask_continue(const ErrorReport& report) override;
    void error_handled(int number) override;
    void beep() override;
    void print_page(const std::vector<std::string>& lines) override;

    // Appends a line to events.log (the runner's own "end" among them).
    void log_event(const std::string& line);
    // Writes name.txt, name.pal, name.page and name.png of the page.
    void write_snapshot(const std::string& name, const PageImage& page);

    double virtual_seconds() const { return clock_; }
    size_t items_left() const { return items_.size() - next_; }

private:
    void advance_clock() { clock_ += poll_seconds; }
    std::string out_path(const std::string& file_name) const;

    std::vector<ScriptItem> items_;
    size_t next_ = 0;
    std::string out_dir_;
    double clock_;
    double wait_until_ = -1;  // the end of a {WAIT} in progress, in virtual seconds
    int pages_printed_ = 0;
    std::ofstream events_;
};

}  // namespace platform::headless
