/*
 * Checks no_display_cause against a table of driver situations: each row gives the driver SDL
 * chose, the driver asked for, DISPLAY and WAYLAND_DISPLAY, and the cause expected, or none when a
 * display counts as usable. When both display variables are set, DISPLAY is the one named. An
 * empty string behaves as an unset variable, and an empty request behaves as no request.
 */
#include "platform/window/display_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::window::no_display_cause;

// SDL's drivers that draw into memory show nothing: the cause names what is missing.
// Drivers that show windows pass, and so does any driver the user asked for by name.
TEST(DisplayCheck, OnlyAFallbackNobodyAskedForIsNoDisplay) {
    // The first four fields follow the argument order of no_display_cause, and a null pointer
    // stands for an unset variable.
    const struct {
        const char* driver;
        const char* requested;
        const char* x_display;
        const char* wayland_display;
        std::optional<std::string> cause;
    } cases[] = {
        {"x11", nullptr, ":0", nullptr, std::nullopt},
        {"wayland", nullptr, nullptr, "wayland-0", std::nullopt},
        {"KMSDRM", nullptr, nullptr, nullptr, std::nullopt},
        {"offscreen", nullptr, nullptr, nullptr, "DISPLAY is not set"},
        {"offscreen", nullptr, "", "", "DISPLAY is not set"},
        {"dummy", nullptr, nullptr, nullptr, "DISPLAY is not set"},
        {"evdev", nullptr, nullptr, nullptr, "DISPLAY is not set"},
        {"offscreen", nullptr, ":99", nullptr, "cannot connect to DISPLAY :99"},
        {"offscreen", nullptr, ":99", "wayland-1", "cannot connect to DISPLAY :99"},
        {"offscreen", nullptr, nullptr, "wayland-1", "cannot connect to WAYLAND_DISPLAY wayland-1"},
        {"offscreen", "", nullptr, nullptr, "DISPLAY is not set"},
        {"offscreen", "offscreen", nullptr, nullptr, std::nullopt},
        {"dummy", "dummy", ":99", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        // A null request is labelled "(unset)" so that it reads differently from the empty request
        // in the failure trace.
        SCOPED_TRACE(std::string(c.driver) + " requested " + (c.requested ? c.requested : "(unset)"));
        EXPECT_EQ(no_display_cause(c.driver, c.requested, c.x_display, c.wayland_display), c.cause);
    }
}

}  // namespace
