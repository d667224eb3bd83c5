// The planner's error handler: its four messages, and the error fallback that abandons
// whatever runs for the closing prompt and the editor. Run in-process against a small
// front end, and through the real planner on the headless runtime.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "planner/planner.h"
#include "platform/runtime.h"
#include "platform/text_readback.h"
#include "tests/read_only_file.h"
#include "tests/scenario.h"

namespace {

namespace fs = std::filesystem;

// Any key ends the title's key wait; S on help page 1 starts the editor. The up arrow
// then lights the background one step, so that the editor's own colours are not the
// defaults that the editor start sets.
const std::string to_editor = "xS{UP}";
const std::string arm_handler = "MDC{ENTER}";  // a directory view, cancelled
const std::string closing_prompt = "Press spacebar to return to program";

// Keys pressed one at a time whenever the runtime waits; none left ends the run.
class KeyFeed : public platform::Frontend {
public:
    std::deque<platform::KeyPress> keys;
    std::vector<int> handled;
    std::vector<int> boxed;

    void wait_for_input(platform::Runtime& runtime, const platform::PlannerWait&) override {
        if (keys.empty()) throw platform::ProgramEnded{0};
        runtime.keyboard().press(keys.front());
        keys.pop_front();
    }
    void timer_polled(platform::Runtime&) override {}
    double clock_seconds() override { return 43200; }
    bool ask_continue(const platform::ErrorReport& report) override {
        boxed.push_back(report.number);
        return true;
    }
    void error_handled(int number) override { handled.push_back(number); }
    void beep() override {}
    void print_page(const std::vector<std::string>&) override {}
};

// The text of a row read back from the page (blank cells as blanks), and the attribute
// of its first non-blank cell from a column on.
std::string row_text(const platform::Runtime& runtime, int row) {
    const platform::PageText text = platform::read_page_text(runtime.copy_page());
    std::string line;
    for (const platform::CellText& cell : text[static_cast<size_t>(row - 1)])
        line += cell.code > 0 && cell.code < 127 ? static_cast<char>(cell.code) : ' ';
    return line;
}

int attribute_at(const platform::Runtime& runtime, int row, int column) {
    const platform::PageText text = platform::read_page_text(runtime.copy_page());
    return text[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)].attribute;
}

using scenario::dump_events;
using scenario::errors_of;
using scenario::first_difference;

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ---- In-process: the handler as the planner binds it at start-up

struct Armed {
    KeyFeed front;
    platform::Runtime runtime{front};
    planner::Planner planner{runtime};
    Armed() {
        planner.planner_main();
        runtime.arm_error_handler(true);
    }
};

// The four errors a user can put right are reported at row 14, column 20 in the current
// foreground attribute, over whatever stands there; the routine goes on and the handler
// stays armed.
TEST(ErrorHandlerMessages, FourFileErrorsAreReportedAndTheRoutineGoesOn) {
    struct Case {
        int number;
        std::string message;
    };
    const Case cases[] = {{53, "The file does not exist"},
                          {71, "Disk not ready"},
                          {76, "Path not found"},
                          {68, "Device unavailable"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Armed armed;
        platform::Runtime& runtime = armed.runtime;
        runtime.set_color(1);
        runtime.locate_cursor(14, 1);
        runtime.print_string(std::string(80, '#'));
        runtime.set_color(3);
        runtime.raise_error(c.number);
        EXPECT_NO_THROW(runtime.step());
        const std::string row = row_text(runtime, 14);
        EXPECT_EQ(row.substr(0, 19), std::string(19, '#'));
        EXPECT_EQ(row.substr(19, c.message.size()), c.message);
        EXPECT_EQ(row.substr(19 + c.message.size(), 1), "#");
        EXPECT_EQ(attribute_at(runtime, 14, 20), 3);
        EXPECT_EQ(armed.planner.error_number, c.number);
        EXPECT_TRUE(runtime.error_handler_armed());
        EXPECT_EQ(armed.front.handled, std::vector<int>{c.number});
        EXPECT_TRUE(armed.front.boxed.empty());
    }
}

// Any other error switches the handler off, shows the closing prompt on a cleared
// screen, waits for a key and sends control to the editor's full redisplay. The handler
// is not left running: armed again, it takes the next error.
TEST(ErrorHandlerFallback, OtherErrorsShowTheClosingPromptAndGoToTheRedisplay) {
    Armed armed;
    platform::Runtime& runtime = armed.runtime;
    armed.front.keys.push_back({"q", 0});
    runtime.raise_error(5);
    try {
        runtime.step();
        ADD_FAILURE() << "the fallback returned";
    } catch (const planner::Transfer& transfer) {
        EXPECT_EQ(transfer.target, planner::Entry::redisplay_all);
    }
    EXPECT_FALSE(runtime.error_handler_armed());
    EXPECT_EQ(armed.planner.redraw_main, 1.0f);
    EXPECT_EQ(armed.planner.resume_dir_prompt, 0.0f);
    EXPECT_EQ(armed.planner.key_in, "q");
    // The closing prompt was printed, then the screen cleared for the editor.
    for (int row = 1; row <= 30; ++row) EXPECT_EQ(row_text(runtime, row), std::string(80, ' ')) << row;

    // Switched off: the next error goes to the box.
    runtime.raise_error(76);
    runtime.step();
    EXPECT_EQ(armed.front.boxed, std::vector<int>{76});
    // Armed again, the handler takes errors again.
    runtime.arm_error_handler(true);
    runtime.raise_error(76);
    runtime.step();
    EXPECT_EQ(armed.front.handled, (std::vector<int>{5, 76}));
}

// ---- Through the real planner

// After a directory view, a save to a folder that does not exist reports error 76 on
// the screen, and the failed writing of the first record (error 52) takes the
// fallback: the closing prompt on a cleared screen, then the editor in full, with F1,
// F2, F4 and F5 working again.
TEST(ErrorHandlerFallback, SaveToAMissingFolderEndsInTheEditorWithFunctionKeysWorking) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    scenario::Options options;
    options.cwd = dir.path;
    const scenario::Run run =
        scenario::run_script(to_editor + "{SNAP before}" + arm_handler +
                                 "{F4}nowhere\\x.col{ENTER}{SNAP fallback}{SPACE}{SNAP after}" +
                                 "{F4}kept.col{ENTER}{SNAP saved}{F2}kept.col{ENTER}{SNAP opened}{F5}{SNAP "
                                 "restarted}{F1}{SNAP ended}",
                             options);
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(errors_of(run), (std::vector<std::string>{"error 76 Path not found handled",
                                                        "error 52 Bad file name or number handled"}))
        << dump_events(run);

    const scenario::Snapshot fallback = run.snap("fallback");
    for (int row = 1; row <= 30; ++row) {
        if (row == 26)
            EXPECT_EQ(fallback.row(26), std::string(19, ' ') + closing_prompt + std::string(26, ' '));
        else
            EXPECT_EQ(fallback.row(row), std::string(80, ' ')) << "row " << row;
    }
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot after = run.snap("after");
    EXPECT_EQ(first_difference(before, after), "");
    EXPECT_EQ(after.palette, before.palette);

    // F4 and F2: a colour file saved and opened without an error.
    EXPECT_EQ(read_bytes(fs::path(dir.path) / "kept.col").size(), 180u);
    EXPECT_EQ(first_difference(before, run.snap("saved")), "");
    EXPECT_EQ(run.snap("opened").palette, before.palette);
    // F5: the editor starts afresh with its grey background.
    EXPECT_EQ(run.snap("restarted").palette[0], 2039583u);
    EXPECT_EQ(run.snap("restarted").at(27, 3, 10), "31  31  31");
    // F1: the end prompt.
    EXPECT_EQ(run.snap("ended").at(30, 1, 25), "Press any key to continue");
}

// A function key pressed at the closing prompt of the fallback waits until the editor
// has been rebuilt, then runs: its dialog opens over the whole editor, not over the
// cleared page, and the editor stands again after it.
TEST(ErrorHandlerFallback, FunctionKeyPressedDuringTheFallbackRunsAfterTheRebuild) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    scenario::Options options;
    options.cwd = dir.path;
    const scenario::Run run = scenario::run_script(to_editor + "{SNAP before}" + arm_handler +
                                                       "{F4}nowhere\\x.col{ENTER}{F4}{SNAP prompt}{SPACE}" +
                                                       "{SNAP dialog}late.col{ENTER}{SNAP after}",
                                                   options);
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(run.snap("prompt").at(26, 20, closing_prompt.size()), closing_prompt);

    // The dialog's rectangle covers text rows 8 to 17; every other row is the editor's.
    const scenario::Snapshot before = run.snap("before");
    const scenario::Snapshot dialog = run.snap("dialog");
    EXPECT_EQ(dialog.at(10, 24, 12), "SAVE file as");
    for (int row = 1; row <= 30; ++row) {
        if (row < 8 || row > 17) {
            EXPECT_EQ(dialog.row(row), before.row(row)) << "row " << row;
        }
    }
    EXPECT_EQ(dialog.palette, before.palette);

    EXPECT_EQ(read_bytes(fs::path(dir.path) / "late.col").size(), 180u);
    EXPECT_EQ(first_difference(before, run.snap("after")), "");
    EXPECT_EQ(errors_of(run).size(), 2u) << dump_events(run);
}

// The fallback leaves the handler off: the next failing save goes to the unhandled-error
// box, until a directory view arms the handler again.
TEST(ErrorHandlerFallback, HandlerStaysOffUntilTheNextDirectoryView) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    scenario::Options options;
    options.cwd = dir.path;
    const std::string answers = scenario::repeat("{YES}", 15);
    const scenario::Run run = scenario::run_script(
        to_editor + arm_handler + "{F4}nowhere\\x.col{ENTER}{SPACE}" + "{F4}nowhere\\y.col{ENTER}" + answers +
            arm_handler + "{F4}nowhere\\z.col{ENTER}{SNAP fallback}{SPACE}",
        options);
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    std::vector<std::string> expected = {"error 76 Path not found handled",
                                         "error 52 Bad file name or number handled",
                                         "error 76 Path not found box yes"};
    for (int i = 0; i < 14; ++i) expected.push_back("error 52 Bad file name or number box yes");
    expected.push_back("error 76 Path not found handled");
    expected.push_back("error 52 Bad file name or number handled");
    EXPECT_EQ(errors_of(run), expected) << dump_events(run);
    EXPECT_EQ(run.snap("fallback").at(26, 20, closing_prompt.size()), closing_prompt);
}

// The fallback abandons a save whose file 1 is open but refuses every record; file 1
// is closed on the way, so the next save opens its own file instead of failing with
// error 55 for the rest of the run.
TEST(ErrorHandlerFallback, AbandonedSaveLeavesNoFileOpen) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    const read_only_file::ReadOnlyFile locked(fs::path(dir.path) / "locked.col", std::string(24, '\x11'));
    if (!locked.ready) GTEST_SKIP() << "this file system cannot make a file read-only";
    scenario::Options options;
    options.cwd = dir.path;
    const scenario::Run run = scenario::run_script(
        to_editor + arm_handler + "{F4}locked.col{ENTER}{SNAP fallback}{SPACE}{F4}free.col{ENTER}", options);
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const std::vector<std::string> errors = errors_of(run);
    ASSERT_EQ(errors.size(), 1u) << dump_events(run);
    EXPECT_EQ(errors[0].substr(0, 9), "error 75 ") << errors[0];
    EXPECT_EQ(run.snap("fallback").at(26, 20, closing_prompt.size()), closing_prompt);
    EXPECT_EQ(read_bytes(locked.path), std::string(24, '\x11'));
    EXPECT_EQ(read_bytes(fs::path(dir.path) / "free.col").size(), 180u);
}

}  // namespace
