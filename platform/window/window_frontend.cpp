#include "platform/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "platform/cups_printer.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/window/beeper.h"
#include "platform/window/box_question.h"
#include "platform/window/display_check.h"
#include "platform/window/error_box.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/frame_trace.h"
#include "platform/window/key_map.h"
#include "platform/window/main_thread_waker.h"
#include "platform/window/page_handoff.h"
#include "platform/window/page_window.h"
#include "platform/window/planner_done.h"
#include "platform/window/termination_request.h"
#include "platform/window/termination_signals.h"
#include "platform/window/x11_display_loss.h"
#include "platform/window/x11_wake_guard.h"


namespace platform::window {
namespace {

using Clock = std::chrono::steady_clock;

// A planner wait that ends at a time (the timer's next step) ends this much later, so
// that the clock read on waking is surely past it.
constexpr auto wake_margin = std::chrono::microseconds(500);
constexpr double seconds_per_day = 86400.0;
// At the end the printer goes on while the print service answers. It gives up when one
// request has had no answer for printer_silence_limit, counted from the ending's start
// (a close request, the first termination signal, or the planner's end) at the earliest,
// or when pages are still unsent printer_sending_limit after the ending's start. Then its
// thread has printer_time_to_give_up to end, a job's cancelling included; one still
// inside the printing library after that is left behind, and so is one that has given
// its page up with no job to cancel.
constexpr auto printer_silence_limit = std::chrono::seconds(10);
constexpr auto printer_sending_limit = std::chrono::seconds(60);
constexpr auto printer_time_to_give_up = std::chrono::milliseconds(3500);
// Once the display is lost, the planner has this long to end, from the loss or from the
// end of the last save seen under way. A save is waited for up to a minute: a planner
// thread held for good within one (see x11_display_loss.h) must not hold the program.
constexpr auto planner_time_without_display = std::chrono::seconds(3);
constexpr auto save_time_without_display = std::chrono::seconds(60);
constexpr auto planner_check_interval = std::chrono::milliseconds(50);

double steady_seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

}  // namespace

double local_seconds_since_midnight() {
    const auto now = std::chrono::system_clock::now();
    const auto whole = std::chrono::floor<std::chrono::seconds>(now);
    const std::time_t time = std::chrono::system_clock::to_time_t(whole);
    std::tm local{};
    localtime_r(&time, &local);
    const double fraction = std::chrono::duration<double>(now - whole).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

struct WindowFrontend::Shared {
    Clock::time_point started = Clock::now();
    // The timer runs on the monotonic clock from the local time at start-up, so that a
    // wall clock set back cannot make a timed wait last until the next midnight.
    double clock_offset_seconds = local_seconds_since_midnight() - steady_seconds();

    // What the other threads hand to the main thread, each with the wake-up that
    // announces it.
    MainThreadWaker waker;
    PlannerDone planner{waker};
    // SIGINT, SIGTERM and SIGHUP close the window as a close request does; once it is closing,
    // they end the program at once, without waiting for the printer.
    TerminationRequest termination{waker, [this] { printer.end_at_once(); }};
    TerminationSignalThread signal_thread;
    PageHandoff handoff{[this] { waker.wake(); }};
    Beeper beeper{[this] { waker.wake(); }};
    // The planner waits for the answer: the page it has drawn is finished.
    BoxQuestion question{[this] {
        handoff.planner_waits();
        waker.wake();
    }};
    CupsPrinter printer;
    FrameTrace trace{started};
    bool video_started = false;
    // Main thread: when the program began to close.
    std::optional<Clock::time_point> ending_started;

    ~Shared() {
        end_video();
        signal_thread.stop();
    }

    // Main thread: the program is closing, from now on.
    void ending() {
        if (!ending_started) ending_started = Clock::now();
        termination.closing();
    }

    // Planner thread: the planner waits. The page it has drawn is finished and goes to
    // the main thread; then it sleeps until `wait` ends.
    void planner_sleeps(Runtime& runtime, const PlannerWait& wait) {
        if (runtime.close_requested()) throw ProgramEnded{};
        handoff.planner_waits();
        std::optional<Clock::time_point> deadline;
        if (wait.longest_seconds) {
            deadline = Clock::now() +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*wait.longest_seconds)) +
                       wake_margin;
        }
        runtime.keyboard().wait(deadline, wait.keys);
        if (runtime.close_requested()) throw ProgramEnded{};
    }

    // Main thread: the wake-ups stop first, so that none is under way while SDL quits.
    // The signal thread goes on: what it hands over from now on wakes nothing, and it
    // ends the program at once (the printer's end_at_once()).
    void end_video() {
        waker.close();
        beeper.close();
        if (video_started) SDL_Quit();
        video_started = false;
    }
};

WindowFrontend::WindowFrontend() : shared_(std::make_unique<Shared>()) {}

WindowFrontend::~WindowFrontend() = default;

void WindowFrontend::planner_finished() { shared_->planner.finished(); }

bool WindowFrontend::finish_printing() {
    Shared& shared = *shared_;
    shared.ending();
    const bool printer_ended = shared.printer.finish(
        *shared.ending_started, {printer_silence_limit, printer_sending_limit, printer_time_to_give_up});
    // A signal sent from now on stays pending, blocked in every thread, and asks for
    // nothing: the program is ending.
    shared.signal_thread.stop();
    return printer_ended;
}

bool WindowFrontend::wait_planner_finished(std::chrono::milliseconds limit) { return shared_->planner.wait(limit); }

void WindowFrontend::end_without_display(Runtime& runtime) {
    Shared& shared = *shared_;
    // No wake-up goes to the lost connection any more, and the window is left as it is:
    // the lost connection is not touched again.
    shared.waker.abandon();
    shared.ending();
    runtime.request_close();
    shared.question.refuse_all();
    say_x11_display_lost();
    const auto lost_at = Clock::now();
    auto saving_seen_at = lost_at;
    while (!shared.planner.wait(planner_check_interval)) {
        const auto now = Clock::now();
        if (runtime.uncuttable_steps_under_way()) saving_seen_at = now;
        if (now - saving_seen_at >= planner_time_without_display || now - lost_at >= save_time_without_display) {
            break;
        }
    }
    // The process ends here, whatever the printer does: the planner's files went out with
    // each write, and the window's own ending would touch the lost connection.
    finish_printing();
    std::_Exit(1);
}

void WindowFrontend::wait_for_input(Runtime& runtime, const PlannerWait& wait) {
    shared_->planner_sleeps(runtime, wait);
}

void WindowFrontend::wait_for_timer_step(Runtime& runtime, const PlannerWait& wait) {
    shared_->planner_sleeps(runtime, wait);
}

double WindowFrontend::clock_seconds() {
    double seconds = std::fmod(shared_->clock_offset_seconds + steady_seconds(), seconds_per_day);
    if (seconds < 0) seconds += seconds_per_day;
    return seconds;
}

bool WindowFrontend::ask_continue(const ErrorReport& report) { return shared_->question.ask(report); }

void WindowFrontend::beep() {
    shared_->beeper.request();
    shared_->waker.wake();
}

void WindowFrontend::page_changed(Runtime& runtime) { shared_->handoff.page_changed(runtime); }

void WindowFrontend::print_page(const std::vector<std::string>& lines) { shared_->printer.submit(lines); }

namespace {

bool same_picture(const PageImage& a, const PageImage& b) { return a.palette == b.palette && a.pixels == b.pixels; }

KeyModifiers modifiers_of(uint16_t mod) {
    return KeyModifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                        (mod & KMOD_NUM) != 0};
}

}  // namespace

bool WindowFrontend::start_video() {
    Shared& shared = *shared_;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SIGINT, SIGTERM and SIGHUP are the program's own (termination_signals.h). SDL's handlers
    // would only note one, to be turned into a quit event when it next looks at its
    // events, which a signal that came just after that look waits for in vain.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    shared.trace.video_starting();
    guard_x11_wake_ups();
    watch_for_lost_x11_display();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tintarium: cannot start the window: %s\n", SDL_GetError());
        return false;
    }
    shared.video_started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (const auto cause = no_display_cause(driver != nullptr ? driver : "", SDL_getenv("SDL_VIDEODRIVER"),
                                            SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"))) {
        std::fprintf(stderr, "tintarium: no display to open a window on (%s)\n", cause->c_str());
        shared.end_video();
        return false;
    }
    // X11 shows a window surface through shared memory; left to itself SDL would back
    // it with an OpenGL texture, which loads a graphics driver for a 640 x 480 page
    // (a second of start-up and 100 MB under a software renderer).
    if (driver != nullptr && std::string_view(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    shared.waker.open();
    // Started after the video, which starts while the main thread is the only one. A
    // signal that came earlier has waited, pending, and is taken now; the main thread
    // finds the request when its loop first looks (run()).
    shared.signal_thread.start(shared.termination);
    return true;
}

bool WindowFrontend::run(Runtime& runtime) {
    Shared& shared = *shared_;
    on_x11_display_lost([this, &runtime] { end_without_display(runtime); });
    shared.trace.window_opening();
    auto window = std::make_unique<PageWindow>();
    if (!shared.video_started || !window->open()) {
        // The program ends with a status of failure whatever comes now: a termination
        // signal asks for nothing more than to end at once.
        std::fprintf(stderr, "tintarium: cannot open the window: %s\n", SDL_GetError());
        shared.ending();
        shared.question.refuse_all();
        window.reset();
        shared.end_video();
        return false;
    }

    // The first frame shows the newest finished page, or the page as it stands when
    // the planner has finished none yet. Pages are made as they are first needed: the
    // second comes with the second page handed over.
    std::unique_ptr<PageImage> presented;
    std::unique_ptr<PageImage> taken;
    if (!shared.handoff.take(presented)) {
        presented = std::make_unique<PageImage>();
        runtime.copy_page(*presented);
    }
    window->show_page(*presented);
    window->present();
    shared.trace.frame_presented(true);
    // SDL turns typed text on as the video starts (its input method is opened inside
    // SDL_Init); asked for here all the same, as the keys depend on it.
    SDL_StartTextInput();
    FramePacer pacer(PageHandoff::frame_interval);
    pacer.presented(Clock::now());
    bool redraw = false;
    // The unhandled-error box while it is up: it takes every key and click, and the
    // planner waits for its answer.
    std::optional<ErrorBox> box;
    // The text that a key typed into the box brings along is not the planner's either.
    bool key_went_to_box = false;
    // Set once the window is closed: nothing is shown any more while the planner ends.
    bool closing = false;
    auto open_waiting_box = [&] {
        if (box) return;
        if (auto report = shared.question.waiting()) {
            box.emplace(*report);
            window->show_box(&*box);
            redraw = true;
        }
    };
    auto box_acted = [&](std::optional<bool> answer) {
        redraw = true;  // the focus may have moved
        if (!answer) return;
        window->show_box(nullptr);
        box.reset();
        shared.question.answer(*answer);
    };
    auto close = [&] {
        if (closing) return;
        closing = true;
        shared.ending();
        runtime.request_close();
        shared.question.refuse_all();
        window->hide();
    };
    auto handle = [&](const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: close(); break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: close(); break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED: redraw = true; break;  // show the page again
                    default: break;  // focus and pointer changes show nothing new
                }
                break;
            case SDL_KEYDOWN:
                if (closing) break;
                key_went_to_box = box.has_value();
                if (box) {
                    // A key held down answers nothing: each answer is a press of its own.
                    if (event.key.repeat != 0) break;
                    const auto key =
                        error_box_key_for_key_down(event.key.keysym.sym, modifiers_of(event.key.keysym.mod));
                    if (key) box_acted(box->key_pressed(*key));
                    break;
                }
                shared.trace.key_arrived();
                if (auto press = key_press_for_key_down(event.key.keysym.sym, modifiers_of(event.key.keysym.mod))) {
                    runtime.keyboard().press(*press);
                }
                break;
            case SDL_TEXTINPUT:
                if (closing || box || key_went_to_box) break;
                shared.trace.key_arrived();
                for (const KeyPress& press : key_presses_for_text(event.text.text)) runtime.keyboard().press(press);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (closing || !box || event.button.button != SDL_BUTTON_LEFT) break;
                // Off the page is off every button.
                const SDL_Point at =
                    window->page_point_at(event.button.x, event.button.y).value_or(SDL_Point{-1, -1});
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    box->mouse_pressed(at.x, at.y);
                    redraw = true;
                } else {
                    box_acted(box->mouse_released(at.x, at.y));
                }
                break;
            }
            default: break;
        }
    };

    while (!shared.planner.done()) {
        // A termination signal taken at any moment, before the loop's first pass too,
        // closes the window; its wake-up ends the wait below if it comes after this look.
        // With the error box up, the box is refused as for a close request.
        if (shared.termination.requested()) close();
        // Asleep until an event (a finished page, a box to show, a beep played out and a
        // termination signal send one too) or a frame whose turn has come.
        const bool frame_waiting = redraw || shared.handoff.page_waiting();
        const int wait_ms = pacer.event_wait_ms(Clock::now(), frame_waiting);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait_ms)) {
            handle(event);
            while (SDL_PollEvent(&event)) handle(event);
        }
        open_waiting_box();
        shared.beeper.serve();
        if (closing) {
            shared.handoff.take(taken);
            redraw = false;
            continue;
        }
        const auto now = Clock::now();
        if (!pacer.may_present(now)) continue;
        // A page that equals the one on show, palette and all, is neither converted
        // nor presented again.
        bool shown = false;
        if (shared.handoff.take(taken) && !same_picture(*taken, *presented)) {
            std::swap(taken, presented);
            window->show_page(*presented);
            // A palette change that recolours no pixel on the page shows nothing new.
            if (!redraw) shown = window->present_changes();
        }
        if (redraw) {
            window->present();
            shown = true;
            redraw = false;
        }
        if (shown) {
            shared.trace.frame_presented(false);
            pacer.presented(now);
        }
    }
    // No wake-up goes out from here on: the planner's last one has gone out before the
    // window is destroyed, or never will, and what the signal thread hands over wakes
    // nothing. One still on its way to the display server meets the X error guard.
    shared.ending();
    shared.waker.close();
    window.reset();
    shared.end_video();
    return true;
}

}  // namespace platform::window
