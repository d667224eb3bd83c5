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

// The window and the pixels it shows, owned by the main thread. The page is converted
// straight into the window's own surface (shared memory on X11), so no graphics driver
// is loaded and no copy of the page in window pixels is kept.
class PageWindow {
public:
    PageWindow() = default;
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    bool open();
    // The page shown from the next present on, until the next show_page; the rows in
    // which it differs from the page before are noted. The window reads the page
    // whenever it presents, and compares it with the next one: each page must stay
    // as it is, and alive, until the next one has been given.
    void show_page(const PageImage& page);
    // Shows the page, scaled, with black bars around it, and the box over it if one
    // is shown: the whole window. Black before the first page.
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
    // The page converted at its own size with the box drawn over it, for the frames
    // that cannot be converted straight into the window: a box up, or a window that
    // shrinks the page or keeps its pixels in another order. Null when its memory
    // cannot be had.
    SDL_Surface* composed();
    // Writes a band of rows into the page's place in the surface at its whole scale,
    // converted straight from the page, or from `picture` (the page converted at its
    // own size) when one is given. False when the surface cannot be locked.
    bool write_rows(SDL_Surface* surface, const SDL_Rect& target, PageConverter::RowBand rows,
                    const uint32_t* picture);
    // False when the page cannot be drawn row for row at a whole scale (it is then
    // blitted whole).
    bool draws_rows(const SDL_Surface* surface, const SDL_Rect& target) const;

    SDL_Window* window_ = nullptr;
    const PageImage* page_ = nullptr;
    PageConverter converter_;
    PageConverter::RowBand changed_rows_;  // since the last present
    const ErrorBox* box_ = nullptr;
    bool box_changed_ = false;  // a box came or went since the last present
    // Made for the first frame that needs it: most runs never do.
    std::vector<uint32_t> composed_pixels_;
    SDL_Surface* composed_surface_ = nullptr;  // wraps composed_pixels_
    // The window surface of the last present and its size: a new one is drawn whole.
    const SDL_Surface* presented_surface_ = nullptr;
    int presented_width_ = 0;
    int presented_height_ = 0;
};

}  // namespace platform::window
