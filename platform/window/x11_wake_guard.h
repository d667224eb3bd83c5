#pragma once

namespace platform::window {

// On X11, the planner thread wakes the window's thread with an event that SDL sends
// to the window over a connection of its own. The last such wake-up can still be on
// its way to the display server when the window is destroyed at the end of the run;
// the server then answers it with a BadWindow error, which Xlib's default handler
// turns into the end of the whole process with status 1. A wake-up that finds no
// window has nothing left to wake, so that one error is let pass; every other X error
// still goes to the handler that was there before.
//
// Must be called before SDL starts its video (SDL keeps the handler it finds and puts
// it back before it closes its connections). Does nothing when no X display is named
// or no Xlib is found.
void guard_x11_wake_ups();

}  // namespace platform::window
