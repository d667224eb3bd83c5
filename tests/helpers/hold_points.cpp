// libhold_points.so, preloaded into the window program, holds a thread at a point where
// the order of two threads' steps matters, so that a test meets the bad order every
// time instead of now and then:
//
//   HOLD_AFTER_WAKE_UP_MS=N  every thread but the main one is held N ms right after its
//       SDL_PushEvent has returned: the wake-up has reached the main thread, but what
//       the thread does after it has not happened yet. A main thread that handles the
//       wake-up, finds nothing new and goes back to sleep is caught asleep for good.
//   HOLD_AFTER_SDL_QUIT_MS=N  the thread that called SDL_Quit is held N ms after it:
//       the window is gone and SDL has quit, but the process runs.
//   HOLD_BEFORE_EVENT_WAIT_DIR=DIR  once the test has made the file DIR/arm, the main
//       thread is held before SDL's next wait for window events that would sleep (a
//       poll() for reading without a time limit, made by SDL, with nothing readable
//       yet). The library removes DIR/arm, makes DIR/held and holds the thread until the
//       test makes DIR/release, which it removes. Whatever the test sends meanwhile
//       comes after SDL has last looked at its events and before the wait: only a
//       wake-up that reaches the wait itself ends it. The X library's own round trips
//       are not held.
//   HOLD_BEFORE_WAKE_UP_DIR=DIR  once the test has made the file DIR/arm, the next
//       thread but the main one to call SDL_PushEvent is held before the call, in the
//       same way (DIR/held, until DIR/release). Once the call has returned, the library
//       makes DIR/pushed.
//
// Only the program's own calls to SDL are held, and SDL's own wait for events; SDL's
// other calls inside the library are not seen.

#include <SDL.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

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

bool on_main_thread() { return syscall(SYS_gettid) == getpid(); }

bool called_from_sdl(const void* return_address) {
    Dl_info caller{};
    return dladdr(return_address, &caller) != 0 && caller.dli_fname != nullptr &&
           std::strstr(caller.dli_fname, "libSDL2") != nullptr;
}

bool waits_to_read(const pollfd* descriptors, nfds_t count) {
    for (nfds_t i = 0; i < count; ++i) {
        if ((descriptors[i].events & POLLIN) != 0) return true;
    }
    return false;
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The test's own steps take their time on a loaded machine: the hold ends without the
// release only after a limit that catches a test that never sends it.
constexpr long release_limit_ms = 60000;
constexpr long release_check_ms = 2;

// Whether the thread was held.
bool hold_while_armed(const std::string& folder) {
    if (unlink((folder + "/arm").c_str()) != 0) return false;
    const std::string release = folder + "/release";
    if (FILE* held = std::fopen((folder + "/held").c_str(), "w")) std::fclose(held);
    for (long waited = 0; waited < release_limit_ms && !file_exists(release); waited += release_check_ms) {
        hold(release_check_ms);
    }
    unlink(release.c_str());
    return true;
}

}  // namespace

extern "C" int SDL_PushEvent(SDL_Event* event) {
    static const auto next = next_definition<int (*)(SDL_Event*)>("SDL_PushEvent");
    static const long hold_ms = milliseconds_in("HOLD_AFTER_WAKE_UP_MS");
    static const char* const folder = std::getenv("HOLD_BEFORE_WAKE_UP_DIR");
    const bool held = folder != nullptr && !on_main_thread() && hold_while_armed(folder);
    const int result = next(event);
    if (held) {
        if (FILE* pushed = std::fopen((std::string(folder) + "/pushed").c_str(), "w")) std::fclose(pushed);
    }
    if (!on_main_thread()) hold(hold_ms);
    return result;
}

extern "C" void SDL_Quit() {
    static const auto next = next_definition<void (*)()>("SDL_Quit");
    next();
    hold(milliseconds_in("HOLD_AFTER_SDL_QUIT_MS"));
}

extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout_ms) {
    static const auto next = next_definition<int (*)(pollfd*, nfds_t, int)>("poll");
    static const char* const folder = std::getenv("HOLD_BEFORE_EVENT_WAIT_DIR");
    // A wait that would not sleep leaves nothing to hold: the test's arming waits for
    // one that would.
    if (folder != nullptr && timeout_ms < 0 && on_main_thread() && waits_to_read(descriptors, count) &&
        called_from_sdl(__builtin_return_address(0)) && next(descriptors, count, 0) == 0) {
        hold_while_armed(folder);
    }
    return next(descriptors, count, timeout_ms);
}
