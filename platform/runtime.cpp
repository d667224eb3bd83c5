// The runtime's spine: step boundaries, error dispatch, function-key traps, the key
// poll, the line input, the timer, the beep and the end of the program.

#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/printer_page.h"
#include "platform/record_file.h"

namespace platform {

namespace {

// Sets a running flag for the life of a handler call and clears it however the
// handler ends: a transfer of control or the end of the program unwinds through here.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

// The source tree's root, taken from this file's own path, so that the error box can
// name the failing step by its path within the tree.
std::string_view source_root() {
    constexpr std::string_view this_file = __FILE__;
    constexpr std::string_view tail = "platform/runtime.cpp";
    if (this_file.size() >= tail.size() && this_file.substr(this_file.size() - tail.size()) == tail)
        return this_file.substr(0, this_file.size() - tail.size());
    return {};
}

std::string source_position(const Where& where) {
    std::string_view file = where.file_name();
    const std::string_view root = source_root();
    if (!root.empty() && file.substr(0, root.size()) == root) file.remove_prefix(root.size());
    return std::string(file) + ":" + std::to_string(where.line());
}

// The longest line the line input takes.
constexpr size_t longest_input_line = 255;

constexpr double timer_steps_per_second = 18.2;
constexpr double seconds_per_day = 86400.0;

// The clock as the timer reads it: seconds since midnight, 0 up to a day.
double timer_clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    return std::fmod(seconds, seconds_per_day);
}

// The timer's value at a clock reading: whole steps of 1/18.2 s.
float timer_reading(double clock_seconds) {
    const double steps = std::floor(timer_clock(clock_seconds) * timer_steps_per_second);
    const float value = static_cast<float>(steps / timer_steps_per_second);
    return value < static_cast<float>(seconds_per_day) ? value : 0;
}

// Seconds from a clock reading to the timer's next step (midnight for the last one).
double seconds_to_next_timer_step(double clock_seconds) {
    const double seconds = timer_clock(clock_seconds);
    const double next_step = (std::floor(seconds * timer_steps_per_second) + 1) / timer_steps_per_second;
    return std::max(0.0, next_step - seconds);
}

}  // namespace

Runtime::Runtime(Frontend& frontend) : frontend_(frontend) {}

Runtime::~Runtime() = default;

// ---- Step boundaries and errors

void Runtime::fail(int number, const Where& where) {
    if (pending_error_ != 0) return;  // the first error of a step wins
    pending_error_ = number;
    pending_where_ = where;
}

void Runtime::boundary() {
    ++steps_;
    if (close_requested_.load() && uncuttable_scopes_ == 0) throw ProgramEnded{0};
    const int step_error = pending_error_;
    dispatch_error();
    check_printer_idle();
    dispatch_traps();
    // Handlers run here had boundaries of their own; the step that the interrupted
    // routine goes on after is this one.
    last_step_error_ = step_error;
}

void Runtime::dispatch_error() {
    if (pending_error_ == 0) return;
    const int number = pending_error_;
    const Where where = pending_where_;
    pending_error_ = 0;

    if (error_handler_armed_ && !error_handler_running_ && error_handler_) {
        frontend_.error_handled(number);
        handled_error_ = number;
        // A copy: the handler may set a new handler while it runs.
        const std::function<void()> handler = error_handler_;
        RunningFlag running(error_handler_running_);
        handler();
        return;
    }
    // A close that waits for steps it may not cut refuses the box, as it refuses one
    // that is up.
    end_wait_if_close_requested();
    const ErrorReport report{number, error_message(number), source_position(where),
                             "Unhandled Error #" + std::to_string(number) + " - tintarium"};
    if (!frontend_.ask_continue(report)) throw ProgramEnded{0};
}

void Runtime::dispatch_traps() {
    // Neither a function-key handler nor the error handler is interrupted by another
    // handler, and no handler starts while traps are held: presses made meanwhile stay
    // counted until then.
    while (handlers_can_start()) {
        const int key = keyboard_.take_trapped();
        if (key == 0) return;
        // A copy: a handler may bind its own key again (the editor start binds F1),
        // which must not destroy the function that is running.
        const std::function<void()> handler = trap_handlers_[static_cast<size_t>(key)];
        if (!handler) continue;
        RunningFlag running(trap_handler_running_);
        handler();
    }
}

void Runtime::raise_error(int number, Where where) { fail(number, where); }

void Runtime::set_error_handler(std::function<void()> handler) { error_handler_ = std::move(handler); }

void Runtime::arm_error_handler(bool armed) { error_handler_armed_ = armed; }

int Runtime::get_error_number(Where) {
    const int number = handled_error_;
    boundary();
    return number;
}

void Runtime::step(Where) { boundary(); }

void Runtime::request_close() {
    close_requested_.store(true);
    keyboard_.stop_waits();
}

void Runtime::end_wait_if_close_requested() const {
    if (close_requested_.load()) throw ProgramEnded{0};
}

Runtime::UncuttableSteps::UncuttableSteps(Runtime& runtime) : runtime_(runtime) {
    // A close requested before the steps begin is not theirs to hold up: it ends the
    // planner before the first of them, as it would at the boundary just passed.
    if (runtime_.uncuttable_scopes_ == 0 && runtime_.close_requested_.load()) throw ProgramEnded{0};
    ++runtime_.uncuttable_scopes_;
}

Runtime::UncuttableSteps::~UncuttableSteps() { --runtime_.uncuttable_scopes_; }

// ---- Keyboard

PlannerWait Runtime::key_poll_wait() {
    PlannerWait wait;
    wait.keys.trapped = handlers_can_start();
    // A loop that reads the timer between its key polls must see each new reading,
    // so its wait ends at the timer's next step; a plain key wait sleeps until a key.
    if (timer_read_since_key_poll_) wait.longest_seconds = seconds_to_next_timer_step(frontend_.clock_seconds());
    // A printer page waiting for its idle time goes out at a boundary.
    if (const auto due_in = printer_page_due_in())
        wait.longest_seconds = std::min(wait.longest_seconds.value_or(*due_in), *due_in);
    return wait;
}

std::string Runtime::read_key(Where) {
    std::optional<std::string> key = keyboard_.take();
    if (!key) {
        // The front end may press a key here (a script) or wait for one.
        frontend_.wait_for_input(*this, key_poll_wait());
        end_wait_if_close_requested();
        timer_read_since_key_poll_ = false;
        key = keyboard_.take();
    }
    boundary();
    return key.value_or(std::string());
}

void Runtime::set_key_trap_state(int key, bool on, Where where) {
    if (key < 1 || key > Keyboard::trap_keys)
        fail(error::illegal_function_call, where);
    else
        keyboard_.set_trap_on(key, on);
    boundary();
}

void Runtime::set_key_trap_handler(int key, std::function<void()> handler, Where where) {
    if (key < 1 || key > Keyboard::trap_keys) {
        fail(error::illegal_function_call, where);
    } else {
        trap_handlers_[static_cast<size_t>(key)] = std::move(handler);
        keyboard_.set_trap_bound(key);
    }
    boundary();
}

std::string Runtime::input_statement(Where) {
    // Draws on the page under its lock and tells the front end that it changed.
    const auto on_page = [this](auto&& operation) {
        {
            std::lock_guard lock(page_mutex_);
            operation();
        }
        frontend_.page_changed(*this);
    };

    on_page([&] { screen_.print_text("? "); });
    const int start_row = screen_.cursor_row();
    const int start_column = screen_.cursor_column();
    // The typed text stays within the rows that do not scroll under it: up to the end
    // of row 29, or of row 30 when the input starts there.
    const int last_row = start_row >= text_rows ? text_rows : text_rows - 1;
    const int cells_left = (last_row - start_row) * text_columns + (text_columns - start_column + 1);
    const size_t longest = std::min(longest_input_line, static_cast<size_t>(std::max(cells_left, 0)));

    // The cell of the typed character with the given index.
    const auto cell_of = [&](size_t index) {
        const int offset = start_column - 1 + static_cast<int>(index);
        return std::pair<int, int>{start_row + offset / text_columns, offset % text_columns + 1};
    };
    const auto draw_at = [&](size_t index, char character) {
        const auto [row, column] = cell_of(index);
        on_page([&] {
            screen_.locate(row, column);
            screen_.print_text(std::string_view(&character, 1));
        });
    };

    // Function keys pressed during the line are handled after it: they do not end a
    // wait for its next character.
    const PlannerWait next_character{.keys = {.typed = true, .trapped = false}, .longest_seconds = {}};
    std::string line;
    for (;;) {
        std::optional<std::string> key = keyboard_.take();
        if (!key) {
            end_wait_if_close_requested();
            frontend_.wait_for_input(*this, next_character);
            end_wait_if_close_requested();
            continue;
        }
        if (key->size() != 1) continue;  // extended keys are ignored
        const unsigned char code = static_cast<unsigned char>((*key)[0]);
        if (code == 13) break;
        if (code == 8) {
            if (!line.empty()) {
                line.pop_back();
                draw_at(line.size(), ' ');
            }
            continue;
        }
        if (code < 32 || code == 127) continue;
        if (code == ',') {
            // A comma outside quotes would end the entry: it is refused.
            bool inside_quotes = false;
            for (char c : line)
                if (c == '"') inside_quotes = !inside_quotes;
            if (!inside_quotes) continue;
        }
        if (line.size() >= longest) continue;
        draw_at(line.size(), static_cast<char>(code));
        line.push_back(static_cast<char>(code));
    }

    // The line ends after the typed text: the cursor goes to column 1 of the next row.
    const auto [end_row, end_column] = cell_of(line.empty() ? 0 : line.size() - 1);
    on_page([&] {
        screen_.locate(end_row, end_column);
        screen_.print_line_end();
    });
    boundary();
    return line;
}

// ---- Time and sound

float Runtime::timer_function(Where) {
    frontend_.timer_polled(*this);
    float value = timer_reading(frontend_.clock_seconds());
    // Nothing has happened since the last reading, and this one gives its value again:
    // a timed wait polls. The value cannot change before the timer's next step, so the
    // front end may sleep until then; a trapped key that can run cuts the sleep short.
    if (last_timer_step_ == steps_ && value == last_timer_value_) {
        const PlannerWait next_step{.keys = {.typed = false, .trapped = handlers_can_start()},
                                    .longest_seconds = seconds_to_next_timer_step(frontend_.clock_seconds())};
        frontend_.wait_for_timer_step(*this, next_step);
        end_wait_if_close_requested();
        value = timer_reading(frontend_.clock_seconds());
    }
    boundary();
    last_timer_value_ = value;
    last_timer_step_ = steps_;
    timer_read_since_key_poll_ = true;
    return value;
}

void Runtime::beep_sound(Where) {
    frontend_.beep();
    boundary();
}

// ---- The end

void Runtime::end_program(Where) {
    file_.reset();  // closes file 1 when it is open
    flush_printer();
    {
        std::lock_guard lock(page_mutex_);
        screen_.draw_line(0, (text_rows - 1) * cell_height_px, page_width_px - 1, page_height_px - 1, 0,
                          Shape::filled_box);
        screen_.locate(text_rows, 1);
        screen_.print_text("Press any key to continue");
    }
    frontend_.page_changed(*this);
    keyboard_.drop_typed();
    // No handler runs any more: only a typed key ends the wait.
    const PlannerWait new_key{.keys = {.typed = true, .trapped = false}, .longest_seconds = {}};
    for (;;) {
        end_wait_if_close_requested();
        if (keyboard_.take()) throw ProgramEnded{0};
        frontend_.wait_for_input(*this, new_key);
    }
}

}  // namespace platform
