// libhold_points.so, preloaded into the window program, holds a thread at a point where
// the order of two threads' steps matters, so that a test meets the bad order every
// time instead of now and then:
//
//   HOLD_AFTER_WAKE_UP_MS=N  every thread but the main one is held N ms right after its
//       SDL_PushEvent has returned: the wake-up has reached the main thread, but what
//       the thread does after it has not happened yet. A main thread that handles the
//       wake-up, finds nothing new and goes back to sleep is caught asleep for good.
//   HOLD_AFTER_SDL_QUIT_MS=N  the thread that called SDL_Quit is held N ms after it:
//       the window is gone and SDL has handed its signals back, but the process runs.
//
// Only the program's own calls are held; SDL's calls inside the library are not seen.

#include <SDL.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

long milliseconds_in(const char* variable) {
    const char* text = std::getenv(variable);
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0L;
}

void hold(long milliseconds) {
    if (milliseconds <= 0) return;
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

template <typename Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_PushEvent(SDL_Event* event) {
    static const auto next = next_definition<int (*)(SDL_Event*)>("SDL_PushEvent");
    static const long hold_ms = milliseconds_in("HOLD_AFTER_WAKE_UP_MS");
    const int result = next(event);
    if (syscall(SYS_gettid) != getpid()) hold(hold_ms);
    return result;
}

extern "C" void SDL_Quit() {
    static const auto next = next_definition<void (*)()>("SDL_Quit");
    next();
    hold(milliseconds_in("HOLD_AFTER_SDL_QUIT_MS"));
}
