// The floor of the window measurements: the least an SDL2 program does to show a
// picture in a window, set up as the window program sets up its own (a window
// surface, no graphics driver). It presents one frame, traces it as the window program
// does under TINTARIUM_TRACE_FIRST_FRAME, and waits in SDL_WaitEvent until the window
// is closed. With --steps-per-second N it presents a new picture N times a second
// instead, as the title fade does. With --from-thread as well, the pictures come from a
// second thread that sleeps until each step and then wakes the main thread with an
// event, as the planner thread hands its pages to the window: the least that design
// costs. Without a display it ends with status 1 as soon as
// SDL has fallen back on a driver that shows nothing, as the window program does.
//   tintarium_sdl_floor [--size WIDTHxHEIGHT] [--steps-per-second N [--from-thread]]

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "../platform/window/frame_trace.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills the window with one grey level and shows it.
bool present(SDL_Window* window, int level) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, level, level, level));
    return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::window::FrameTrace trace(Clock::now());
    int width = 640;
    int height = 480;
    double steps_per_second = 0;
    bool from_thread = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--from-thread") {
            from_thread = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) break;
        if (option == "--size" && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) continue;
        if (option == "--steps-per-second") {
            steps_per_second = std::atof(argv[i + 1]);
            continue;
        }
        std::fprintf(stderr,
                     "usage: tintarium_sdl_floor [--size WIDTHxHEIGHT] [--steps-per-second N [--from-thread]]\n");
        return 2;
    }

    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    trace.video_starting();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tintarium_sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        std::fprintf(stderr, "tintarium_sdl_floor: no display\n");
        SDL_Quit();
        return 1;
    }
    trace.window_opening();
    SDL_Window* window = SDL_CreateWindow("Tintarium floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE);
    if (window == nullptr || !present(window, 0)) {
        std::fprintf(stderr, "tintarium_sdl_floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    trace.frame_presented(true);

    const auto step = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(steps_per_second > 0 ? 1.0 / steps_per_second : 0));
    auto next_step = Clock::now() + step;
    int level = 0;
    // The second thread: asleep until each step, then a new level and an event.
    std::atomic<bool> ending{false};
    std::atomic<int> thread_level{0};
    const Uint32 picture_event = SDL_RegisterEvents(1);
    std::thread stepper;
    if (from_thread && steps_per_second > 0) {
        stepper = std::thread([&] {
            auto at = Clock::now() + step;
            while (!ending) {
                std::this_thread::sleep_until(at);
                at += step;
                thread_level = (thread_level + 1) % 64;
                SDL_Event event{};
                event.type = picture_event;
                SDL_PushEvent(&event);
            }
        });
    }
    for (;;) {
        int wait_ms = -1;
        if (steps_per_second > 0 && !stepper.joinable())
            wait_ms = static_cast<int>(
                std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(next_step - Clock::now()).count()));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait_ms)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                break;
            if (event.type == picture_event) present(window, thread_level);
        }
        if (steps_per_second > 0 && !stepper.joinable() && Clock::now() >= next_step) {
            level = (level + 1) % 64;
            present(window, level);
            next_step += step;
        }
    }
    ending = true;
    if (stepper.joinable()) stepper.join();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
