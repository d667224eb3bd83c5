#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::window {

// Why the window would be seen by nobody when SDL has started the video driver named
// `driver`: its offscreen and dummy drivers draw into memory, and SDL falls back on them
// when no display answers. Gives the cause in a few words for the line "tintarium: no
// display to open a window on (...)", or nothing when the driver shows windows to a
// person or the user asked for it by name (requested_driver, from SDL_VIDEODRIVER).
// The other arguments are DISPLAY and WAYLAND_DISPLAY, null when unset.
std::optional<std::string> no_display_cause(std::string_view driver, const char* requested_driver,
                                            const char* x_display, const char* wayland_display);

}  // namespace platform::window
