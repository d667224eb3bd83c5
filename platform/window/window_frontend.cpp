#include "platform/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/cups_printer.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/window/beeper.h"
#include "platform/window/display_check.h"
#include "platform/window/error_box.h"
#include "platform/window/key_map.h"
#include "platform/window/page_window.h"


namespace platform::window {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto frame_interval = std::chrono::milliseconds(32);
// How long an empty key poll waits before it gives the planner its next step. A key,
// a trapped key and a close request all cut the wait short, so this only sets how
// often an idle planner wakes: each wake costs a little CPU time.
constexpr auto input_wait = std::chrono::milliseconds(50);
// How often an idle window looks for work that sent no wake-up (a quiet sound device).
constexpr auto idle_check = std::chrono::milliseconds(500);
// How long a key poll waits while a trapped key is counted but cannot be served yet
// (the keyboard's wait would return at once and spin).
constexpr auto trapped_key_pause = std::chrono::milliseconds(5);
constexpr auto timer_poll_pause = std::chrono::milliseconds(2);
constexpr double seconds_per_day = 86400.0;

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

    std::atomic<bool> planner_done{false};
    std::mutex done_mutex;
    std::condition_variable done_changed;

    // One unhandled-error box at a time, shown by the main thread.
    std::mutex box_mutex;
    std::condition_variable box_answered;
    const ErrorReport* box_report = nullptr;
    std::optional<bool> box_answer;
    bool boxes_refused = false;

    std::atomic<uint32_t> wake_event{0};
    // Set by the planner thread when the page or palette changed, cleared by the main
    // thread when it takes a copy: only the first change after a frame wakes it.
    std::atomic<bool> page_dirty{false};
    std::atomic<bool> closing{false};

    Beeper beeper{[this] { wake_main_thread(); }};
    CupsPrinter printer;

    void wake_main_thread() {
        const uint32_t type = wake_event.load();
        if (type == 0) return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }

    // Every box from now on, and one waiting, answers No.
    void refuse_boxes() {
        {
            std::lock_guard lock(box_mutex);
            boxes_refused = true;
            if (box_report != nullptr && !box_answer) box_answer = false;
        }
        box_answered.notify_all();
    }

    // Main thread: the report of a box the planner waits on and nobody has answered.
    std::optional<ErrorReport> waiting_box() {
        std::lock_guard lock(box_mutex);
        if (box_report == nullptr || box_answer) return std::nullopt;
        return *box_report;
    }

    // Main thread: hands the answer of the box to the planner thread.
    void answer_box(bool answer) {
        {
            std::lock_guard lock(box_mutex);
            if (box_report != nullptr && !box_answer) box_answer = answer;
        }
        box_answered.notify_all();
    }
};

WindowFrontend::WindowFrontend() : shared_(std::make_unique<Shared>()) {}

WindowFrontend::~WindowFrontend() = default;

void WindowFrontend::planner_finished() {
    // The wake-up goes out before the main thread can see the planner done: on X11 it
    // is an event sent to the window over a second connection, and one still on its way
    // when the main thread destroys the window would end the program with an X error.
    shared_->wake_main_thread();
    {
        std::lock_guard lock(shared_->done_mutex);
        shared_->planner_done = true;
    }
    shared_->done_changed.notify_all();
}

bool WindowFrontend::wait_planner_finished(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->done_mutex);
    return shared_->done_changed.wait_for(lock, limit, [&] { return shared_->planner_done.load(); });
}

void WindowFrontend::wait_for_input(Runtime& runtime) {
    if (runtime.close_requested()) throw ProgramEnded{};
    Keyboard& keyboard = runtime.keyboard();
    if (keyboard.has_trapped()) {
        std::this_thread::sleep_for(trapped_key_pause);
    } else {
        keyboard.wait(input_wait);
    }
    if (runtime.close_requested()) throw ProgramEnded{};
}

void WindowFrontend::timer_polled(Runtime& runtime) {
    if (runtime.close_requested()) throw ProgramEnded{};
    std::this_thread::sleep_for(timer_poll_pause);
}

double WindowFrontend::clock_seconds() {
    double seconds = std::fmod(shared_->clock_offset_seconds + steady_seconds(), seconds_per_day);
    if (seconds < 0) seconds += seconds_per_day;
    return seconds;
}

bool WindowFrontend::ask_continue(const ErrorReport& report) {
    Shared& shared = *shared_;
    std::unique_lock lock(shared.box_mutex);
    if (shared.boxes_refused) return false;
    shared.box_report = &report;
    shared.box_answer.reset();
    lock.unlock();
    shared.wake_main_thread();
    lock.lock();
    shared.box_answered.wait(lock, [&] { return shared.box_answer.has_value(); });
    const bool answer = *shared.box_answer;
    shared.box_report = nullptr;
    shared.box_answer.reset();
    return answer;
}

void WindowFrontend::beep() {
    shared_->beeper.request();
    shared_->wake_main_thread();
}

void WindowFrontend::page_changed() {
    if (!shared_->page_dirty.exchange(true)) shared_->wake_main_thread();
}

void WindowFrontend::print_page(const std::vector<std::string>& lines) { shared_->printer.submit(lines); }

namespace {

KeyModifiers modifiers_of(uint16_t mod) {
    return KeyModifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                        (mod & KMOD_NUM) != 0};
}

}  // namespace

bool WindowFrontend::run(Runtime& runtime) {
    Shared& shared = *shared_;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    const auto run_started = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tintarium: cannot start the window: %s\n", SDL_GetError());
        shared.refuse_boxes();
        return false;
    }
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdl_quit;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (const auto cause = no_display_cause(driver != nullptr ? driver : "", SDL_getenv("SDL_VIDEODRIVER"),
                                            SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"))) {
        std::fprintf(stderr, "tintarium: no display to open a window on (%s)\n", cause->c_str());
        shared.refuse_boxes();
        return false;
    }
    // X11 shows a window surface through shared memory; left to itself SDL would back
    // it with an OpenGL texture, which loads a graphics driver for a 640 x 480 page
    // (a second of start-up and 100 MB under a software renderer).
    if (driver != nullptr && std::string_view(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const auto video_started = Clock::now();
    shared.wake_event = SDL_RegisterEvents(1);
    auto window = std::make_unique<PageWindow>();
    if (!window->open()) {
        std::fprintf(stderr, "tintarium: cannot open the window: %s\n", SDL_GetError());
        shared.refuse_boxes();
        return false;
    }
    SDL_StartTextInput();

    auto page = std::make_unique<PageImage>();
    uint64_t seen_version = 0;
    runtime.copy_page_if_changed(*page, seen_version);
    window->upload(*page);
    window->present();
    if (std::getenv("TINTARIUM_TRACE_FIRST_FRAME") != nullptr) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const auto ms_between = [](Clock::time_point from, Clock::time_point to) {
            return std::chrono::duration<double, std::milli>(to - from).count();
        };
        std::fprintf(stderr,
                     "first frame presented at %lld.%09ld, %.1f ms after start-up "
                     "(window thread from %.1f ms, video started in %.1f ms, window shown in %.1f ms)\n",
                     static_cast<long long>(now.tv_sec), now.tv_nsec, ms_between(shared.started, Clock::now()),
                     ms_between(shared.started, run_started), ms_between(run_started, video_started),
                     ms_between(video_started, Clock::now()));
    }
    bool redraw = false;
    auto last_frame = Clock::now();
    // The unhandled-error box while it is up: it takes every key and click, and the
    // planner waits for its answer.
    std::optional<ErrorBox> box;
    // The text that a key typed into the box brings along is not the planner's either.
    bool key_went_to_box = false;
    auto open_waiting_box = [&] {
        if (box) return;
        if (auto report = shared.waiting_box()) {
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
        shared.answer_box(*answer);
    };
    auto close = [&] {
        if (shared.closing.exchange(true)) return;
        runtime.request_close();
        shared.refuse_boxes();
        window->hide();
    };
    auto handle = [&](const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: close(); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    close();
                } else {
                    redraw = true;  // exposed, resized, restored: show the page again
                }
                break;
            case SDL_KEYDOWN:
                if (shared.closing) break;
                key_went_to_box = box.has_value();
                if (box) {
                    // A key held down answers nothing: each answer is a press of its own.
                    if (event.key.repeat != 0) break;
                    const auto key =
                        error_box_key_for_key_down(event.key.keysym.sym, modifiers_of(event.key.keysym.mod));
                    if (key) box_acted(box->key_pressed(*key));
                    break;
                }
                if (auto press = key_press_for_key_down(event.key.keysym.sym, modifiers_of(event.key.keysym.mod))) {
                    runtime.keyboard().press(*press);
                }
                break;
            case SDL_TEXTINPUT:
                if (shared.closing || box || key_went_to_box) break;
                for (const KeyPress& press : key_presses_for_text(event.text.text)) runtime.keyboard().press(press);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (shared.closing || !box || event.button.button != SDL_BUTTON_LEFT) break;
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

    while (!shared.planner_done) {
        // Asleep until an event, a changed page or a beep wakes the thread; a changed
        // page is shown at most once a frame interval.
        const bool work_waiting = shared.page_dirty || redraw;
        const auto wake_at = work_waiting ? last_frame + frame_interval : Clock::now() + idle_check;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake_at - Clock::now());
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(0, wait.count())))) {
            handle(event);
            while (SDL_PollEvent(&event)) handle(event);
        }
        open_waiting_box();
        shared.beeper.serve();
        const auto now = Clock::now();
        if (shared.closing) {
            // Nothing is shown any more while the planner ends.
            shared.page_dirty = false;
            redraw = false;
            continue;
        }
        if (now < last_frame + frame_interval) continue;
        // An unchanged page and palette are neither converted nor presented again.
        shared.page_dirty = false;
        if (runtime.copy_page_if_changed(*page, seen_version)) {
            window->upload(*page);
            redraw = true;
        }
        if (redraw) {
            window->present();
            last_frame = now;
            redraw = false;
        }
    }
    shared.beeper.close();
    window.reset();
    return true;
}

}  // namespace platform::window
