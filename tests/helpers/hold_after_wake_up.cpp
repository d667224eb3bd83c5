// libhold_after_wake_up.so, preloaded into the window program:
//   LD_PRELOAD=libhold_after_wake_up.so HOLD_AFTER_WAKE_UP_MS=40 tintarium
//
// Holds every thread but the main one for HOLD_AFTER_WAKE_UP_MS milliseconds right
// after its SDL_PushEvent has returned: the planner thread's wake-up has reached the
// main thread, but whatever the planner does after it has not happened yet. A main
// thread that handles the wake-up, finds nothing new and goes back to sleep is then
// caught asleep for good, where without the hold it is caught only now and then.
// Only the program's own calls are held; SDL's calls inside the library are not seen.

#include <SDL.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

using PushEvent = int (*)(SDL_Event*);

long hold_milliseconds() {
    static const long milliseconds = [] {
        const char* text = std::getenv("HOLD_AFTER_WAKE_UP_MS");
        return text != nullptr ? std::strtol(text, nullptr, 10) : 0L;
    }();
    return milliseconds;
}

void hold(long milliseconds) {
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace

extern "C" int SDL_PushEvent(SDL_Event* event) {
    static const auto next = reinterpret_cast<PushEvent>(dlsym(RTLD_NEXT, "SDL_PushEvent"));
    const int result = next(event);
    const bool main_thread = syscall(SYS_gettid) == getpid();
    if (!main_thread && hold_milliseconds() > 0) hold(hold_milliseconds());
    return result;
}
