#pragma once

// A front end for tests of the runtime's devices: it records the errors that reach the
// error box (answering Yes), the printed pages, and runs a clock the test sets.

#include <string>
#include <vector>

#include "platform/frontend.h"

namespace devices_test {

class RecordingFrontend : public platform::Frontend {
public:
    void wait_for_input(platform::Runtime&, const platform::PlannerWait&) override {}
    void timer_polled(platform::Runtime&) override {}
    double clock_seconds() override { return clock; }
    bool ask_continue(const platform::ErrorReport& report) override {
        errors.push_back(report.number);
        return true;
    }
    void beep() override {}
    void print_page(const std::vector<std::string>& lines) override { pages.push_back(lines); }

    double clock = 43200;
    std::vector<int> errors;
    std::vector<std::vector<std::string>> pages;
};

}  // namespace devices_test
