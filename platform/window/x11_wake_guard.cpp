/*
 * Puts an X error handler in front of the one Xlib already had, reached through the library SDL
 * will load. It drops only BadWindow errors on SendEvent requests and forwards every other error.
 * The static sets it up once.
 */
#include "platform/window/x11_wake_guard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include "platform/window/x11_library.h"

namespace platform::window {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// The handler XSetErrorHandler returned; when it is null, other errors return 0 instead of being
// forwarded.
ErrorHandler previous_handler = nullptr;

int let_lost_wake_ups_pass(Display* display, XErrorEvent* error) {
    // Returning here keeps the previous handler, which may end the process, from seeing this
    // error.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void guard_x11_wake_ups() {
    static const bool guarded = [] {
        void* xlib = x11_library_for_sdl();
        if (xlib == nullptr) return false;
        auto set_handler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
        if (set_handler == nullptr) return false;
        previous_handler = set_handler(&let_lost_wake_ups_pass);
        return true;
    }();
    (void)guarded;
}

}  // namespace platform::window
