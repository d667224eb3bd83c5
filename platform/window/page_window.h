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
    // Converts a page through its palette into the window's copy of the page, noting
    // the rows that changed.
    void upload(const PageImage& page);
    // Shows the page, scaled, with black bars around it: the whole window.
    void present();
    // Shows the rows changed since the last present (the whole window when the window
    // surface is new); false when nothing changed, and nothing was presented.
    bool present_changes();
    void hide();
    SDL_Window* handle() const { return window_; }

private:
    void scale_into(SDL_Surface* surface, const SDL_Rect& target, int scale, PageConverter::RowBand rows) const;
    // False when the page cannot be drawn row for row at a whole scale (it is then
    // blitted whole).
    bool draws_rows(const SDL_Surface* surface, const SDL_Rect& target) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* page_surface_ = nullptr;  // wraps page_pixels_
    std::vector<uint32_t> page_pixels_;
    PageConverter converter_;
    PageConverter::RowBand changed_rows_;  // since the last present
    // The window surface of the last present and its size: a new one is drawn whole.
    const SDL_Surface* presented_surface_ = nullptr;
    int presented_width_ = 0;
    int presented_height_ = 0;
};

}  // namespace platform::window
