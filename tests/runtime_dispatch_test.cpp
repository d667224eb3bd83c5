// Step boundaries of the runtime: the first error of a step, the error handler and the
// unhandled-error box, function-key traps and their order, the line input, the timer
// and the end prompt; run against a fake front end.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/text_readback.h"

namespace {

using platform::KeyPress;
using platform::ProgramEnded;
using platform::PlannerWait;
using platform::Runtime;

class FakeFrontend : public platform::Frontend {
public:
    // Pressed one at a time, each when the runtime waits for input; a wait that finds
    // none left ends the program, so that no test can hang.
    std::deque<KeyPress> keys;
    std::function<void(Runtime&)> on_wait;  // runs instead of pressing, when set
    std::deque<bool> answers;               // of the error box; Yes when none is left
    std::vector<platform::ErrorReport> boxes;
    std::vector<int> handled;
    int waits = 0;
    std::vector<PlannerWait> input_waits;  // what ended each wait for input
    std::vector<PlannerWait> timer_waits;  // each wait for the timer's next step
    int timer_polls = 0;
    int beeps = 0;
    double clock = 0;

    void wait_for_input(Runtime& runtime, const PlannerWait& wait) override {
        ++waits;
        input_waits.push_back(wait);
        if (on_wait) {
            on_wait(runtime);
            return;
        }
        if (keys.empty()) throw ProgramEnded{0};
        runtime.keyboard().press(keys.front());
        keys.pop_front();
    }
    void timer_polled(Runtime&) override { ++timer_polls; }
    void wait_for_timer_step(Runtime&, const PlannerWait& wait) override { timer_waits.push_back(wait); }
    double clock_seconds() override { return clock; }
    bool ask_continue(const platform::ErrorReport& report) override {
        boxes.push_back(report);
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void error_handled(int number) override { handled.push_back(number); }
    void beep() override { ++beeps; }
    void print_page(const std::vector<std::string>&) override {}
};

KeyPress function_key(int number) { return KeyPress{platform::key::function(number), number}; }
KeyPress typed(std::string code) { return KeyPress{std::move(code), 0}; }

// A transfer of control out of a handler, as the planner's "go to" is.
struct Jump {};

class DispatchTest : public ::testing::Test {
protected:
    FakeFrontend frontend;
    Runtime rt{frontend};
    std::vector<std::string> log;

    // Switches the trap of a key on and binds a handler that logs its key.
    void trap(int key, std::function<void()> extra = {}) {
        rt.set_key_trap_state(key, true);
        rt.set_key_trap_handler(key, [this, key, extra] {
            log.push_back("F" + std::to_string(key));
            if (extra) extra();
        });
    }

    // The text of a row as read back from the page (blanks for empty cells).
    std::string row_text(int row) {
        const platform::PageText text = platform::read_page_text(rt.screen().page());
        std::string line;
        for (const platform::CellText& cell : text[static_cast<size_t>(row - 1)])
            line += cell.code <= 0 ? ' ' : static_cast<char>(cell.code);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }
};

TEST_F(DispatchTest, RuntimeDispatchTrapsRunLowestKeyFirstOncePerPress) {
    for (int key : {5, 4, 2, 1}) trap(key);
    for (int key : {5, 4, 4, 2, 1}) rt.keyboard().press(function_key(key));
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"F1", "F2", "F4", "F4", "F5"}));
    log.clear();
    rt.step();
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatchTest, RuntimeDispatchTrappedKeyNeverReachesReadKey) {
    trap(2);
    frontend.keys = {function_key(2)};
    EXPECT_EQ(rt.read_key(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"F2"}));

    // With the trap off, the key arrives as an ordinary extended key code.
    rt.set_key_trap_state(2, false);
    frontend.keys = {function_key(2)};
    EXPECT_EQ(rt.read_key(), platform::key::function(2));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DispatchTest, RuntimeDispatchSwitchingOffOrBindingDropsCountedPresses) {
    trap(2);
    rt.keyboard().press(function_key(2));
    rt.set_key_trap_state(2, false);
    rt.set_key_trap_state(2, true);
    rt.step();
    EXPECT_TRUE(log.empty());

    rt.keyboard().press(function_key(2));
    rt.set_key_trap_handler(2, [this] { log.push_back("rebound"); });
    rt.step();
    EXPECT_TRUE(log.empty());

    rt.keyboard().press(function_key(2));
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"rebound"}));
}

TEST_F(DispatchTest, RuntimeDispatchNoHandlerStartsWhileOneRuns) {
    trap(1);
    trap(2, [this] {
        // Pressed while the F2 handler runs: stays counted through its steps.
        rt.keyboard().press(function_key(1));
        rt.step();
        rt.step();
        log.push_back("F2 end");
    });
    rt.keyboard().press(function_key(2));
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"F2", "F2 end", "F1"}));
}

TEST_F(DispatchTest, RuntimeDispatchNoTrapWhileErrorHandlerRuns) {
    trap(4);
    rt.set_error_handler([this] {
        log.push_back("handler " + std::to_string(rt.get_error_number()));
        rt.keyboard().press(function_key(4));
        rt.step();
        log.push_back("handler end");
    });
    rt.arm_error_handler(true);
    rt.raise_error(platform::error::file_not_found);
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"handler 53", "handler end", "F4"}));
    EXPECT_EQ(frontend.handled, (std::vector<int>{53}));
    EXPECT_TRUE(frontend.boxes.empty());
}

// Held traps keep counting presses through every boundary and run at the first boundary
// after the release; a held handler can still be abandoned by a transfer that unwinds
// the error handler around it.
TEST_F(DispatchTest, RuntimeDispatchHeldTrapsRunAfterTheRelease) {
    trap(4);
    trap(5);
    rt.set_error_handler([this] {
        rt.keyboard().press(function_key(5));
        rt.keyboard().press(function_key(4));
        rt.hold_traps();
        throw Jump{};
    });
    rt.arm_error_handler(true);
    rt.raise_error(platform::error::illegal_function_call);
    EXPECT_THROW(rt.step(), Jump);
    rt.step();
    rt.step();
    EXPECT_TRUE(log.empty());
    rt.release_traps();
    EXPECT_TRUE(log.empty()) << "only a boundary runs them";
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"F4", "F5"}));
}

TEST_F(DispatchTest, RuntimeDispatchFirstErrorOfAStepWins) {
    rt.raise_error(platform::error::subscript_out_of_range);
    rt.raise_error(platform::error::overflow);
    rt.set_key_trap_state(13, true);  // no such key: error 5, but the step has one already
    ASSERT_EQ(frontend.boxes.size(), 1u);
    EXPECT_EQ(frontend.boxes[0].number, 9);
    EXPECT_EQ(frontend.boxes[0].message, "Subscript out of range");
    EXPECT_EQ(frontend.boxes[0].title, "Unhandled Error #9 - tintarium");
    // The failing step is named by its place in the source tree.
    EXPECT_EQ(frontend.boxes[0].where.rfind("tests/runtime_dispatch_test.cpp:", 0), 0u)
        << frontend.boxes[0].where;
    EXPECT_EQ(rt.last_step_error(), 9);

    // The next step starts clean.
    rt.set_key_trap_state(13, true);
    ASSERT_EQ(frontend.boxes.size(), 2u);
    EXPECT_EQ(frontend.boxes[1].number, 5);
    rt.step();
    EXPECT_EQ(rt.last_step_error(), 0);
}

TEST_F(DispatchTest, RuntimeDispatchErrorGoesToHandlerOnlyWhenArmed) {
    rt.set_error_handler([this] { log.push_back("handler"); });
    rt.raise_error(platform::error::path_not_found);
    rt.step();
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(frontend.boxes.size(), 1u);

    rt.arm_error_handler(true);
    rt.raise_error(platform::error::path_not_found);
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"handler"}));
    EXPECT_EQ(frontend.boxes.size(), 1u);
    EXPECT_EQ(rt.last_step_error(), 76);

    // "No" in the box ends the program.
    rt.arm_error_handler(false);
    frontend.answers = {false};
    rt.raise_error(platform::error::path_not_found);
    EXPECT_THROW(rt.step(), ProgramEnded);
}

TEST_F(DispatchTest, RuntimeDispatchErrorWhileHandlerRunsGoesToTheBox) {
    rt.set_error_handler([this] {
        log.push_back("handler");
        rt.raise_error(platform::error::illegal_function_call);
        rt.step();
        log.push_back("after box");
    });
    rt.arm_error_handler(true);
    rt.raise_error(platform::error::disk_not_ready);
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"handler", "after box"}));
    ASSERT_EQ(frontend.boxes.size(), 1u);
    EXPECT_EQ(frontend.boxes[0].number, 5);
}

TEST_F(DispatchTest, RuntimeDispatchHandlersThatThrowLeaveNothingRunning) {
    trap(5, [] { throw Jump{}; });
    rt.keyboard().press(function_key(5));
    EXPECT_THROW(rt.step(), Jump);
    rt.keyboard().press(function_key(5));
    EXPECT_THROW(rt.step(), Jump);
    EXPECT_EQ(log, (std::vector<std::string>{"F5", "F5"}));

    // An error fallback that jumps away: the handler takes the next error again.
    int calls = 0;
    rt.set_error_handler([&calls] {
        ++calls;
        throw Jump{};
    });
    rt.arm_error_handler(true);
    for (int i = 0; i < 2; ++i) {
        rt.raise_error(platform::error::device_unavailable);
        EXPECT_THROW(rt.step(), Jump);
    }
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(frontend.boxes.empty());

    // A function key handled during the jump's aftermath runs normally.
    rt.keyboard().press(function_key(5));
    EXPECT_THROW(rt.step(), Jump);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(DispatchTest, RuntimeDispatchHandlerMayRebindItsOwnKey) {
    rt.set_key_trap_state(1, true);
    rt.set_key_trap_handler(1, [this] {
        log.push_back("first");
        rt.set_key_trap_handler(1, [this] { log.push_back("second"); });
        log.push_back("still first");
    });
    rt.keyboard().press(function_key(1));
    rt.step();
    rt.keyboard().press(function_key(1));
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "still first", "second"}));
}

TEST_F(DispatchTest, RuntimeDispatchCloseEndsAtTheNextBoundary) {
    rt.request_close();
    EXPECT_THROW(rt.step(), ProgramEnded);
    EXPECT_THROW(rt.read_key(), ProgramEnded);
}

// A close that comes during steps that it may not cut ends the planner at the first
// boundary after the outermost scope of them is let go; errors and traps are dispatched
// within as ever, and a transfer of control out of the scope lets it go too.
TEST_F(DispatchTest, RuntimeDispatchCloseWaitsForUncuttableSteps) {
    trap(2);
    rt.set_error_handler([this] { log.push_back("handler"); });
    rt.arm_error_handler(true);
    {
        const Runtime::UncuttableSteps outer(rt);
        rt.step();
        rt.request_close();
        rt.step();
        {
            const Runtime::UncuttableSteps inner(rt);  // taken after the close: held
            rt.keyboard().press(function_key(2));
            rt.step();
        }
        rt.raise_error(platform::error::file_not_found);
        rt.step();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"F2", "handler"}));
    EXPECT_THROW(rt.step(), ProgramEnded);

    FakeFrontend jumping_frontend;
    Runtime jumping(jumping_frontend);
    jumping.set_error_handler([] { throw Jump{}; });
    jumping.arm_error_handler(true);
    try {
        const Runtime::UncuttableSteps steps(jumping);
        jumping.request_close();
        jumping.raise_error(platform::error::illegal_function_call);
        jumping.step();
    } catch (const Jump&) {
    }
    EXPECT_THROW(jumping.step(), ProgramEnded);
}

// Only a close that comes once the steps have begun waits for them: one requested before
// ends the planner as the outermost scope is taken. A wait within the steps (a key, the
// timer's next step, the unhandled-error box) ends at once for a close.
TEST_F(DispatchTest, RuntimeDispatchCloseBeforeOrWhileWaitingEndsAtOnce) {
    rt.request_close();
    EXPECT_THROW(Runtime::UncuttableSteps{rt}, ProgramEnded);

    struct Wait {
        const char* what;
        std::function<void(Runtime&, FakeFrontend&)> run;
    };
    const Wait waits[] = {
        {"key poll",
         [](Runtime& runtime, FakeFrontend& frontend) {
             frontend.on_wait = [](Runtime& waiting) { waiting.request_close(); };
             runtime.read_key();
         }},
        {"timer's next step",
         [](Runtime& runtime, FakeFrontend&) {
             runtime.timer_function();
             runtime.request_close();
             runtime.timer_function();  // the same reading again: the wait polls
         }},
        {"error box",
         [](Runtime& runtime, FakeFrontend&) {
             runtime.request_close();
             runtime.raise_error(platform::error::illegal_function_call);
             runtime.step();
         }},
    };
    for (const Wait& wait : waits) {
        SCOPED_TRACE(wait.what);
        FakeFrontend frontend_of_case;
        Runtime runtime(frontend_of_case);
        const Runtime::UncuttableSteps steps(runtime);
        EXPECT_THROW(wait.run(runtime, frontend_of_case), ProgramEnded);
        EXPECT_TRUE(frontend_of_case.boxes.empty()) << "a box refused by the close is not shown";
    }
}

TEST_F(DispatchTest, RuntimeDispatchLineInputEditsAndRefusesCommas) {
    rt.set_screen_mode(12);
    rt.locate_cursor(5, 10);
    frontend.keys = {typed("a"), typed("b"), typed("\b"), typed("c"), typed(","),
                     typed(std::string("\0H", 2)), typed("\x1b"), typed("\""), typed(","),
                     typed("\""), typed(","), typed("\r")};
    EXPECT_EQ(rt.input_statement(), "ac\",\"");
    EXPECT_EQ(row_text(5), "         ? ac\",\"");
    EXPECT_EQ(rt.screen().cursor_row(), 6);
    EXPECT_EQ(rt.screen().cursor_column(), 1);
}

TEST_F(DispatchTest, RuntimeDispatchLineInputBackspaceOverEverything) {
    rt.set_screen_mode(12);
    rt.locate_cursor(3, 1);
    frontend.keys = {typed("x"), typed("y"), typed("\b"), typed("\b"), typed("\b"), typed("z"), typed("\r")};
    EXPECT_EQ(rt.input_statement(), "z");
    EXPECT_EQ(row_text(3), "? z");

    // An empty line still ends the row.
    rt.locate_cursor(10, 40);
    frontend.keys = {typed("\r")};
    EXPECT_EQ(rt.input_statement(), "");
    EXPECT_EQ(rt.screen().cursor_row(), 11);
    EXPECT_EQ(rt.screen().cursor_column(), 1);
}

TEST_F(DispatchTest, RuntimeDispatchLineInputHoldsTrappedKeysUntilItEnds) {
    rt.set_screen_mode(12);
    rt.locate_cursor(1, 1);
    std::string seen_line;
    trap(2, [&] { seen_line = row_text(1); });
    frontend.keys = {typed("q"), function_key(2), typed("r"), typed("\r")};
    EXPECT_EQ(rt.input_statement(), "qr");
    // The handler ran once the line was complete, not when F2 was pressed.
    EXPECT_EQ(log, (std::vector<std::string>{"F2"}));
    EXPECT_EQ(seen_line, "? qr");
}

TEST_F(DispatchTest, RuntimeDispatchLineInputStaysOnThePage) {
    rt.set_screen_mode(12);
    rt.locate_cursor(29, 70);
    for (int i = 0; i < 40; ++i) frontend.keys.push_back(typed("w"));
    frontend.keys.push_back(typed("\r"));
    // Room for 9 characters after "? " up to the end of row 29; the rest is refused
    // rather than scrolling the page under the input.
    EXPECT_EQ(rt.input_statement(), std::string(9, 'w'));
    // Ending the line on row 29 scrolls rows 1..29 up by one.
    EXPECT_EQ(row_text(28), std::string(69, ' ') + "? " + std::string(9, 'w'));
    EXPECT_EQ(row_text(29), "");
    EXPECT_EQ(rt.screen().cursor_row(), 29);

    // A close request while the input waits ends the program.
    frontend.on_wait = [](Runtime& runtime) { runtime.request_close(); };
    EXPECT_THROW(rt.input_statement(), ProgramEnded);
}

TEST_F(DispatchTest, RuntimeDispatchTimerHasTheTickGrain) {
    struct Case {
        double clock;
        float expected;
    };
    const Case cases[] = {
        {0, 0.0f},
        {43200.0, static_cast<float>(std::floor(43200.0 * 18.2) / 18.2)},
        {43200.06, static_cast<float>(std::floor(43200.06 * 18.2) / 18.2)},
        {86399.999, static_cast<float>(std::floor(86399.999 * 18.2) / 18.2)},
        {86400.5, static_cast<float>(std::floor(0.5 * 18.2) / 18.2)},  // past midnight
    };
    for (const Case& c : cases) {
        frontend.clock = c.clock;
        const float value = rt.timer_function();
        EXPECT_EQ(value, c.expected) << c.clock;
        EXPECT_LT(value, 86400.0f);
    }
    EXPECT_EQ(frontend.timer_polls, 5);
    // Two readings within one tick are equal; the next tick is 1/18.2 s later.
    frontend.clock = 100.0 / 18.2 + 0.001;
    const float first = rt.timer_function();
    frontend.clock += 0.01;
    EXPECT_EQ(rt.timer_function(), first);
    frontend.clock += 1 / 18.2;
    EXPECT_GT(rt.timer_function(), first);
}

TEST_F(DispatchTest, RuntimeDispatchEndProgramDropsTypedKeysAndWaitsForANewOne) {
    rt.set_screen_mode(12);
    rt.locate_cursor(30, 1);
    rt.print_string(std::string(79, '#'));
    rt.keyboard().press(typed("x"));  // typed before the prompt: dropped
    int waits_before_key = -1;
    frontend.on_wait = [&](Runtime& runtime) {
        if (waits_before_key < 0) waits_before_key = frontend.waits;
        if (frontend.waits == 3) runtime.keyboard().press(typed("y"));
    };
    EXPECT_THROW(rt.end_program(), ProgramEnded);
    EXPECT_EQ(frontend.waits, 3);
    EXPECT_EQ(waits_before_key, 1);
    EXPECT_EQ(row_text(30), "Press any key to continue");
    EXPECT_FALSE(rt.keyboard().take());
}

// A timer reading that would give the last value again with nothing done in between is
// a poll of a timed wait: only it may sleep, until the timer's next step, and a trapped
// key that can run cuts that sleep short, a typed key does not.
TEST_F(DispatchTest, RuntimeWaitsATimerPollSleepsOnlyWhenItWouldRepeat) {
    frontend.clock = 100.0;  // step 1820 of 1/18.2 s began at 100.0 s
    const double to_next_step = 1821 / 18.2 - 100.0;
    EXPECT_FLOAT_EQ(rt.timer_function(), 100.0f);  // a timed wait's first reading
    EXPECT_TRUE(frontend.timer_waits.empty());
    EXPECT_FLOAT_EQ(rt.timer_function(), 100.0f);  // its poll
    ASSERT_EQ(frontend.timer_waits.size(), 1u);
    EXPECT_NEAR(frontend.timer_waits[0].longest_seconds.value_or(-1), to_next_step, 1e-9);
    EXPECT_FALSE(frontend.timer_waits[0].keys.typed);
    EXPECT_TRUE(frontend.timer_waits[0].keys.trapped);

    rt.step();  // something happened between the readings
    rt.timer_function();
    frontend.clock = 100.06;  // the next step: the value changes
    rt.timer_function();
    EXPECT_EQ(frontend.timer_waits.size(), 1u);

    // Inside a handler no other can run: counted presses leave the sleep alone.
    trap(2, [this] {
        rt.timer_function();
        rt.timer_function();
    });
    rt.keyboard().press(function_key(2));
    rt.step();
    ASSERT_EQ(frontend.timer_waits.size(), 2u);
    EXPECT_FALSE(frontend.timer_waits[1].keys.trapped);
}

// A plain key wait sleeps until a key; a loop that reads the timer between its polls
// wakes at the timer's next step; a printer page waiting for its idle time wakes it
// when due. Trapped keys end only the waits at whose end a handler can run.
TEST_F(DispatchTest, RuntimeWaitsAKeyPollSleepsUntilWhatItsLoopNeeds) {
    frontend.on_wait = [](Runtime&) {};  // no key comes
    frontend.clock = 100.0;
    rt.read_key();
    rt.timer_function();
    rt.read_key();
    rt.read_key();
    rt.lprint_string("a line for the printer");
    frontend.clock = 104.0;
    rt.read_key();
    ASSERT_EQ(frontend.input_waits.size(), 4u);
    EXPECT_FALSE(frontend.input_waits[0].longest_seconds);
    EXPECT_NEAR(frontend.input_waits[1].longest_seconds.value_or(-1), 1821 / 18.2 - 100.0, 1e-9);
    EXPECT_FALSE(frontend.input_waits[2].longest_seconds);
    EXPECT_NEAR(frontend.input_waits[3].longest_seconds.value_or(-1), 6.0, 1e-9);
    for (const PlannerWait& wait : frontend.input_waits) {
        EXPECT_TRUE(wait.keys.typed);
        EXPECT_TRUE(wait.keys.trapped);
    }

    // A key wait inside a handler, one while traps are held, and a line input leave
    // counted presses for later.
    frontend.input_waits.clear();
    trap(4, [this] { rt.read_key(); });
    rt.keyboard().press(function_key(4));
    rt.step();
    rt.hold_traps();
    rt.read_key();
    rt.release_traps();
    frontend.on_wait = [](Runtime& runtime) { runtime.keyboard().press(typed("\r")); };
    rt.input_statement();
    ASSERT_EQ(frontend.input_waits.size(), 3u);
    for (const PlannerWait& wait : frontend.input_waits) {
        EXPECT_TRUE(wait.keys.typed);
        EXPECT_FALSE(wait.keys.trapped);
    }
}

}  // namespace
