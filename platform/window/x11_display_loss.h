#pragma once

#include <functional>

namespace platform::window {

// When the connection to the X display is lost (the X server ends, a forwarded connection
// drops), Xlib calls its I/O error handler in whichever thread next uses the connection,
// and then ends the whole process with status 1 at once, cutting short a save under way.
// The handler set here never returns into Xlib, and nothing touches the lost connection
// after it:
// - on the main thread, which owns the window, it runs the ending given to
//   on_x11_display_lost(), which closes the program as a close request does and ends the
//   process itself;
// - on any other thread (a wake-up on its way to the main thread) it holds that thread
//   for good. The main thread meets the loss on its own connection at its next look and
//   ends the program.
//
// Main thread, before SDL starts its video, as guard_x11_wake_ups(). Does nothing when no
// X display is named or no Xlib is found.
void watch_for_lost_x11_display();

// Main thread: what the main thread does when it meets the loss. It must end the process,
// never return. Until one is given, the loss is said on stderr and the process ends with
// status 1.
void on_x11_display_lost(std::function<void()> ending);

// The line on stderr that says the display was lost.
void say_x11_display_lost();

}  // namespace platform::window
