/*
 * Installs an Xlib I/O error handler that never returns, reached through the same Xlib that SDL
 * will load. On the thread recorded when the watch started, it runs the stored ending, prints the
 * loss and exits with status 1. Any other thread sleeps forever.
 */
#include "platform/window/x11_display_loss.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/window/x11_library.h"

namespace platform::window {
namespace {

using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

// Both the main thread's own: set as the watch starts and when the ending is given.
std::thread::id main_thread;
std::function<void()> main_thread_ending;

int display_lost(Display*) {
    if (std::this_thread::get_id() == main_thread) {
        // An ending that returns falls through to the stderr line and _Exit(1), so the process
        // still ends with status 1.
        if (main_thread_ending) main_thread_ending();
        say_x11_display_lost();
        std::_Exit(1);
    }
    // Hour-long sleeps in an endless loop keep this thread from returning into Xlib, which would
    // end the process at once.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

void watch_for_lost_x11_display() {
    // The static runs the lookup once; later calls do nothing, even when it failed. main_thread is
    // recorded before the handler is set, so the handler can compare against it.
    static const bool watched = [] {
        void* xlib = x11_library_for_sdl();
        if (xlib == nullptr) return false;
        auto set_handler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
        if (set_handler == nullptr) return false;
        main_thread = std::this_thread::get_id();
        set_handler(&display_lost);
        return true;
    }();
    (void)watched;
}

void on_x11_display_lost(std::function<void()> ending) { main_thread_ending = std::move(ending); }

void say_x11_display_lost() { std::fputs("tintarium: the connection to the display was lost\n", stderr); }

}  // namespace platform::window
