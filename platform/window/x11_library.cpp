/*
 * Opens libX11 once, only when DISPLAY is non-empty and SDL_VIDEODRIVER is unset or "x11", and
 * caches the handle or null.
 */
#include "platform/window/x11_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace platform::window {

void* x11_library_for_sdl() {
    static void* const xlib = []() -> void* {
        const char* display = std::getenv("DISPLAY");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (display == nullptr || *display == '\0') return nullptr;
        if (driver != nullptr && std::string_view(driver) != "x11") return nullptr;
        // RTLD_GLOBAL under the library's soname lets SDL's later load resolve to this same copy.
        return dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    }();
    return xlib;
}

}  // namespace platform::window
