#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/page.h"
#include "platform/window/error_box.h"
#include "platform/window/page_converter.h"

namespace platform::window {

// Where the page goes in a window of a given size: centred at the largest whole scale
// that fits, the rest black. A window smaller than the page shows it shrunk, its
// aspect still kept.
SDL_Rect page_rectangle(int window_width, int window_height);

// The page pixel under a point of a window of a given size; nothing on the bars.
std::optional<SDL_Point> page_point(int window_width, int window_height, int x, int y);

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
    // Shows the page, scaled, with black bars around it, and the box over it if one
    // is shown: the whole window.
    void present();
    // Shows the rows changed since the last present (the whole window when the window
    // surface is new, or a box is up or has just come or gone); false when nothing
    // changed, and nothing was presented.
    bool present_changes();
    // The unhandled-error box drawn over the page from the next present on, until
    // show_box(nullptr). The window only reads the box, which must outlive its showing.
    void show_box(const ErrorBox* box);
    // The page pixel under a point of the window, in the window's coordinates.
    std::optional<SDL_Point> page_point_at(int x, int y) const;
    void hide();
    // The SDL window itself, for the frame benchmark's resizing.
    SDL_Window* handle() const { return window_; }

private:
    void scale_into(SDL_Surface* surface, const SDL_Rect& target, int scale, const uint32_t* source_pixels,
                    PageConverter::RowBand rows) const;
    // False when the page cannot be drawn row for row at a whole scale (it is then
    // blitted whole).
    bool draws_rows(const SDL_Surface* surface, const SDL_Rect& target) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* page_surface_ = nullptr;  // wraps page_pixels_
    std::vector<uint32_t> page_pixels_;
    // The page with the box drawn over it, made afresh for every frame the box is up,
    // so that the converted page itself stays as the runtime drew it; allocated when
    // the first box shows.
    const ErrorBox* box_ = nullptr;
    bool box_changed_ = false;  // a box came or went since the last present
    SDL_Surface* boxed_surface_ = nullptr;  // wraps boxed_pixels_
    std::vector<uint32_t> boxed_pixels_;
    PageConverter converter_;
    PageConverter::RowBand changed_rows_;  // since the last present
    // The window surface of the last present and its size: a new one is drawn whole.
    const SDL_Surface* presented_surface_ = nullptr;
    int presented_width_ = 0;
    int presented_height_ = 0;
};

}  // namespace platform::window
