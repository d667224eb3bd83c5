// lost_wake_up [--unguarded]
//
// Sends a wake-up event to an SDL window that has just been destroyed, over an X
// connection of its own, as SDL's wake-up from another thread does when the window
// is destroyed at the end of a run, and reads that connection's reply. Exits 0 when
// the display server's BadWindow answer was let pass; Xlib's default handler ends the
// process with status 1 otherwise (--unguarded shows that it does). Two connections
// keep no order between them: each is synchronised with the server in turn, so that
// the destruction is sure to come first and the answer is sure to be read.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string_view>

#include "platform/window/x11_wake_guard.h"

int main(int argc, char** argv) {
    const bool guarded = !(argc == 2 && std::string_view(argv[1]) == "--unguarded");
    if (guarded) platform::window::guard_x11_wake_ups();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "lost_wake_up: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("lost_wake_up", 0, 0, 64, 48, 0);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "lost_wake_up: no X11 window\n");
        return 2;
    }
    const Window target = info.info.x11.window;
    Display* const sdl_display = info.info.x11.display;
    Display* waker = XOpenDisplay(nullptr);
    if (waker == nullptr) return 2;
    SDL_DestroyWindow(window);
    XSync(sdl_display, False);  // the server has destroyed the window
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.format = 32;
    XSendEvent(waker, target, False, NoEventMask, &event);
    XSync(waker, False);  // the server's answer to the wake-up has been read
    XCloseDisplay(waker);
    SDL_Quit();
    return 0;
}
