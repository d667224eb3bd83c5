// window_close_request [--unknown] WINDOW_ID
//
// Asks an X11 window to close the way a window manager's close button does: a
// WM_DELETE_WINDOW message. The window tests run under Xvfb without a window manager,
// where nothing else sends one.
// --unknown sends a message of a type that no window knows instead: one event that asks
// for nothing and brings no other, which wakes the window's wait for events once.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool unknown = argc == 3 && std::strcmp(argv[1], "--unknown") == 0;
    if (argc != 2 && !unknown) {
        std::fprintf(stderr, "usage: window_close_request [--unknown] WINDOW_ID\n");
        return 2;
    }
    const char* id = argv[argc - 1];
    char* end = nullptr;
    const Window window = std::strtoul(id, &end, 0);
    if (end == id || *end != '\0') {
        std::fprintf(stderr, "window_close_request: not a window id: %s\n", id);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_close_request: cannot open the display\n");
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    if (unknown) {
        event.xclient.message_type = XInternAtom(display, "TINTARIUM_TEST_UNKNOWN", False);
    } else {
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
    }
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}
