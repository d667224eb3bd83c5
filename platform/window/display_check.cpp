/*
 * Decides from the started driver and the environment whether a window would go unseen, and names
 * the cause.
 */
#include "platform/window/display_check.h"

namespace platform::window {
namespace {

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::optional<std::string> no_display_cause(std::string_view driver, const char* requested_driver,
                                            const char* x_display, const char* wayland_display) {
    if (is_set(requested_driver)) return std::nullopt;
    // Any other driver is taken to show windows.
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return std::nullopt;
    // DISPLAY is checked first, so with both set only DISPLAY is named.
    if (is_set(x_display)) return "cannot connect to DISPLAY " + std::string(x_display);
    if (is_set(wayland_display)) return "cannot connect to WAYLAND_DISPLAY " + std::string(wayland_display);
    return "DISPLAY is not set";
}

}  // namespace platform::window
