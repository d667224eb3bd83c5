#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/page.h"
#include "platform/window/page_converter.h"

namespace platform::window {

// Where the page goes in a window of a given size: centred at the largest whole scale
// that fits, the rest black. A window smaller than the page shows it shrunk, its
// aspect still kept.
SDL_Rect page_rectangle(int window_width, int window_height);

// The window and the pixels it shows, owned by the main thread. The page is drawn into
// the window's own surface (shared memory on X11), so no graphics driver is loaded.
class PageWindow {
public:
    PageWindow() = default;
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    bool open();
    // Converts a page through its palette into the window's copy of the page.
    void upload(const PageImage& page);
    // Shows the page, scaled, with black bars around it.
    void present();
    void hide();
    SDL_Window* handle() const { return window_; }

private:
    void scale_into(SDL_Surface* surface, const SDL_Rect& target, int scale) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* page_surface_ = nullptr;  // wraps page_pixels_
    std::vector<uint32_t> page_pixels_;
    PageConverter converter_;
};

}  // namespace platform::window
