#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/page.h"
#include "platform/screen.h"

namespace platform {

class RecordFile;
class PrinterPage;

using Where = std::source_location;

// The 12-byte record of the random-access file.
using Record = std::array<uint8_t, 12>;

// A screen-save buffer of 12,001 16-bit words.
inline constexpr size_t image_buffer_words = 12001;
using ImageBuffer = std::array<int16_t, image_buffer_words>;

// The screen runtime that the planner runs on. Every operation is one step: it does
// its work, and at its end (the step boundary) the first error it raised is dispatched
// and counted function-key presses run their handlers. Handlers may throw to transfer
// control; the runtime stays consistent when they do. All operations run on the
// planner thread; key presses, the page copy and close requests come from others.
class Runtime {
public:
    explicit Runtime(Frontend& frontend);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // ---- Graphics page
    void set_screen_mode(double mode, Where where = Where::current());
    void set_palette_entry(Where where = Where::current());  // the default palette
    void set_palette_entry(double attribute, double value, Where where = Where::current());
    void set_color(double attribute, Where where = Where::current());
    void clear_screen(Where where = Where::current());
    void locate_cursor(double row, double column, Where where = Where::current());
    void print_make_fit(std::string_view item, Where where = Where::current());
    void print_string(std::string_view text, Where where = Where::current());
    void print_line_end(Where where = Where::current());
    void draw_line(double x1, double y1, double x2, double y2, std::optional<double> attribute = {},
                   Shape shape = Shape::line, Where where = Where::current());
    void draw_string(std::string_view commands, Where where = Where::current());
    void graphics_get(double x1, double y1, double x2, double y2, ImageBuffer& buffer,
                      Where where = Where::current());
    void graphics_put(double x, double y, const ImageBuffer& buffer, Where where = Where::current());

    // ---- Text and numbers
    std::string single_to_str(float value, Where where = Where::current());
    std::string chr_string(double code, Where where = Where::current());
    std::string concat_strings(std::string_view a, std::string_view b, Where where = Where::current());
    bool strings_equal(std::string_view a, std::string_view b, Where where = Where::current());
    double val_function(std::string_view text, Where where = Where::current());

    // ---- Keyboard
    std::string read_key(Where where = Where::current());  // never waits
    void set_key_trap_state(int key, bool on, Where where = Where::current());
    void set_key_trap_handler(int key, std::function<void()> handler, Where where = Where::current());
    // Keeps function-key handlers from starting until release_traps(); presses made
    // meanwhile stay counted. The planner's error fallback holds them while the editor
    // is rebuilt, so that a key pressed at its closing prompt runs over the editor.
    void hold_traps() { traps_held_ = true; }
    void release_traps() { traps_held_ = false; }
    // Prints "? " at the cursor, reads a line ended by Enter, ends the line. One step:
    // trapped keys pressed meanwhile are handled after it returns.
    std::string input_statement(Where where = Where::current());

    // ---- Time and sound
    float timer_function(Where where = Where::current());  // seconds since midnight, 1/18.2 s grain
    void beep_sound(Where where = Where::current());

    // ---- Files and devices
    void open_file(std::string_view name, Where where = Where::current());  // file 1, 12-byte records
    void close_file(Where where = Where::current());
    void get_record(double number, Record& record, Where where = Where::current());
    void put_record(double number, const Record& record, Where where = Where::current());
    void files_listing(std::string_view path, Where where = Where::current());
    void lprint_string(std::string_view text, Where where = Where::current());
    void lprint_make_fit(std::string_view item, Where where = Where::current());
    void lprint_line_end(Where where = Where::current());
    void print_comma_tab(Where where = Where::current());  // printer line to the next 14-column zone

    // ---- Errors and the end
    // Raises an error of the planner's own (a subscript or a conversion) on the current step.
    void raise_error(int number, Where where = Where::current());
    // The planner's error handler: runs at the boundary after a failing step while armed
    // and not running. When it returns, the step after the failing one goes on.
    void set_error_handler(std::function<void()> handler);
    void arm_error_handler(bool armed);
    bool error_handler_armed() const { return error_handler_armed_; }
    int get_error_number(Where where = Where::current());
    // The error of the step that ended last (0 when it raised none), after its boundary
    // has dispatched it: lets a routine leave alone what a failed step did not fill.
    int last_step_error() const { return last_step_error_; }
    // Closes all files, prints "Press any key to continue" on row 30, waits for a new key,
    // then throws ProgramEnded.
    [[noreturn]] void end_program(Where where = Where::current());

    // A step boundary of the planner's own (a pass of a loop that calls no operation).
    void step(Where where = Where::current());

    // Steps that a close request may not cut: while one is held, a close ends the
    // planner at the first boundary after the last one is let go, not at the boundaries
    // within. Errors, the error handler and function-key traps are dispatched as ever;
    // a handler that transfers control out of the steps lets them go as it unwinds. A
    // wait within them (a key, the timer's next step, the unhandled-error box) still
    // ends at once for a close: it is where nothing is under way. Scopes nest. A close
    // that is already requested when the outermost one is taken ends the planner there,
    // before any of its steps: only a close that comes once they have begun waits.
    // Planner thread only.
    class UncuttableSteps {
    public:
        explicit UncuttableSteps(Runtime& runtime);
        ~UncuttableSteps();
        UncuttableSteps(const UncuttableSteps&) = delete;
        UncuttableSteps& operator=(const UncuttableSteps&) = delete;

    private:
        Runtime& runtime_;
    };

    // ---- For front ends and tests (any thread unless noted)
    Keyboard& keyboard() { return keyboard_; }
    // The window was closed: the planner ends at its next boundary (after the steps that
    // a close may not cut, when some are under way).
    void request_close();
    bool close_requested() const { return close_requested_.load(); }
    // Whether the planner is within steps that a close may not cut.
    bool uncuttable_steps_under_way() const { return uncuttable_scopes_.load() > 0; }
    PageImage copy_page() const;
    void copy_page(PageImage& out) const;  // into a page the caller keeps
    // Planner thread only.
    const Screen& screen() const { return screen_; }
    void flush_printer();  // sends a printer page that holds text (the end of the run)

private:
    // Runs a screen operation under the page lock and marks the page changed.
    template <typename Operation>
    auto with_page(Operation&& operation);
    void fail(int number, const Where& where);  // records the step's first error
    void boundary();                             // dispatches errors and traps
    void dispatch_error();
    void dispatch_traps();
    // A close request ends any wait at once, within steps that it may not cut too.
    void end_wait_if_close_requested() const;
    // Whether a function-key handler may start at a boundary now. A wait ends for a
    // counted press only then: otherwise it would end at once, again and again.
    bool handlers_can_start() const { return !trap_handler_running_ && !error_handler_running_ && !traps_held_; }
    void check_printer_idle();
    // Seconds until a printer page that holds text is due to go out; none without one.
    std::optional<double> printer_page_due_in();
    // The wait of a key poll that found no key.
    PlannerWait key_poll_wait();

    Frontend& frontend_;
    Screen screen_;
    Keyboard keyboard_;
    mutable std::mutex page_mutex_;
    std::atomic<bool> close_requested_{false};
    std::atomic<int> uncuttable_scopes_{0};  // UncuttableSteps held now; the planner's to change

    // The step's first error, waiting for the boundary.
    int pending_error_ = 0;
    Where pending_where_;
    int handled_error_ = 0;
    int last_step_error_ = 0;
    uint64_t steps_ = 0;  // step boundaries passed

    // The last timer reading and the step it ended, to tell a poll that would read the
    // same value again; whether the timer was read since the last empty key poll.
    float last_timer_value_ = 0;
    std::optional<uint64_t> last_timer_step_;
    bool timer_read_since_key_poll_ = false;

    std::function<void()> error_handler_;
    bool error_handler_armed_ = false;
    bool error_handler_running_ = false;
    std::array<std::function<void()>, Keyboard::trap_keys + 1> trap_handlers_{};
    bool trap_handler_running_ = false;
    bool traps_held_ = false;

    std::unique_ptr<RecordFile> file_;
    std::unique_ptr<PrinterPage> printer_;
    double last_printed_at_ = -1;
};

}  // namespace platform
