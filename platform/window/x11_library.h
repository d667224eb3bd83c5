#pragma once

namespace platform::window {

// The X library that SDL's video will use, opened under the name SDL loads it by, so
// that both reach the same handlers: null when no X display is named, another video
// driver is asked for, or there is no Xlib. For the handlers set before SDL starts its
// video (x11_wake_guard.h, x11_display_loss.h).
void* x11_library_for_sdl();

}  // namespace platform::window
