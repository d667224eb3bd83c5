/*
 * Shows the page in an SDL window, scaled to the largest fit and centred between black bars.
 * show_page keeps only a pointer to the page, so that page must stay in place until the next call.
 * It also widens one band of changed rows found by comparing against the page before. present
 * sends a whole frame. present_changes sends only that band while the surface, its size, the
 * drawing path and the box are as at the last present, and otherwise sends a whole frame. At a
 * whole scale with a matching pixel format, rows are written straight into the window surface.
 * Otherwise the page, with any error box over it, is converted into a composed surface that SDL
 * scales.
 */
#include "platform/window/page_window.h"

#include <algorithm>
#include <cstring>

namespace platform::window {
namespace {

// The largest whole scale at which the window fits the usable part of the display.
int starting_scale() {
    SDL_Rect usable{};
    // Without the display's usable bounds the window opens at scale 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    constexpr int title_bar_allowance_px = 40;
    // Integer division picks the whole scale, and the smaller of width and height decides; 40
    // pixels are kept back for the title bar.
    const int scale = std::min(usable.w / page_width_px, (usable.h - title_bar_allowance_px) / page_height_px);
    return std::max(1, scale);
}

// Window pixel formats that keep red, green and blue where the converter puts them.
bool takes_converted_pixels(const SDL_PixelFormat* format) {
    // The converter writes 0xAARRGGBB, so a surface with these masks and 4 bytes a pixel takes its
    // rows by plain copying.
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x000000FFu;
}

}  // namespace

SDL_Rect page_rectangle(int window_width, int window_height) {
    // When the window is smaller than the page either way, the scale is 0, and the page is fitted
    // by comparing aspect ratios through cross-multiplication: the narrower side fills the window
    // and the other keeps the page's proportion.
    const int scale = std::min(window_width / page_width_px, window_height / page_height_px);
    int width = page_width_px * scale;
    int height = page_height_px * scale;
    if (scale < 1) {
        if (window_width * page_height_px < window_height * page_width_px) {
            width = window_width;
            height = window_width * page_height_px / page_width_px;
        } else {
            height = window_height;
            width = window_height * page_width_px / page_height_px;
        }
    }
    return SDL_Rect{(window_width - width) / 2, (window_height - height) / 2, width, height};
}

std::optional<SDL_Point> page_point(int window_width, int window_height, int x, int y) {
    const SDL_Rect page = page_rectangle(window_width, window_height);
    const bool on_page = x >= page.x && y >= page.y && x < page.x + page.w && y < page.y + page.h;
    if (!on_page) return std::nullopt;
    // The offset into the page rectangle is scaled back by proportion, so at scale 3 window offset
    // 7 is page pixel 2.
    return SDL_Point{(x - page.x) * page_width_px / page.w, (y - page.y) * page_height_px / page.h};
}

PageWindow::~PageWindow() {
    // The composed surface only wraps composed_pixels_, so freeing it leaves that memory to the
    // vector.
    if (composed_surface_ != nullptr) SDL_FreeSurface(composed_surface_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool PageWindow::open() {
    const int scale = starting_scale();
    window_ = SDL_CreateWindow("Tintarium", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, page_width_px * scale,
                               page_height_px * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    // The minimum size lets the window shrink below one page, which is the scale-0 case of
    // page_rectangle.
    SDL_SetWindowMinimumSize(window_, page_width_px / 4, page_height_px / 4);
    return true;
}

void PageWindow::show_page(const PageImage& page) {
    // The first page marks every row changed; a later one marks only the rows that look different
    // from the page shown before it.
    const PageConverter::RowBand band =
        page_ != nullptr ? differing_rows(*page_, page) : PageConverter::RowBand{0, page_height_px - 1};
    page_ = &page;
    // page_ is updated even when nothing shows differently, so the next comparison is made against
    // this page.
    if (band.empty()) return;
    // Bands gathered between presents merge into one span that covers them all, rows between
    // included.
    if (changed_rows_.empty()) {
        changed_rows_ = band;
    } else {
        changed_rows_.first = std::min(changed_rows_.first, band.first);
        changed_rows_.last = std::max(changed_rows_.last, band.last);
    }
}

bool PageWindow::draws_rows(const SDL_Surface* surface, const SDL_Rect& target) const {
    // Direct row writes need a scale of at least 1 and a format that takes the converter's pixels
    // as they are.
    return target.w / page_width_px >= 1 && takes_converted_pixels(surface->format);
}

bool PageWindow::write_rows(SDL_Surface* surface, const SDL_Rect& target, PageConverter::RowBand rows,
                            const uint32_t* picture) {
    // A surface that needs locking and fails to lock returns false, and the caller then skips the
    // update.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // page_rectangle makes the target a whole multiple of the page when the scale is at least 1,
    // so this division is exact.
    const int scale = target.w / page_width_px;
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const size_t row_bytes = static_cast<size_t>(target.w) * 4;
    // This buffer of one row is used only when there is no composed picture to read from.
    uint32_t converted[page_width_px];
    for (int y = rows.first; y <= rows.last; ++y) {
        const uint32_t* source = converted;
        if (picture != nullptr) {
            source = picture + static_cast<size_t>(y) * page_width_px;
        } else {
            converter_.convert_row(*page_, y, converted);
        }
        // Page row y starts scale surface rows below the last; at scale 3, row 5 starts 15 rows
        // into the target.
        uint8_t* first = base + static_cast<size_t>(target.y + y * scale) * surface->pitch + target.x * 4;
        if (scale == 1) {
            std::memcpy(first, source, row_bytes);
        } else {
            auto* out = reinterpret_cast<uint32_t*>(first);
            for (int x = 0; x < page_width_px; ++x) {
                // Each page pixel is repeated scale times across; the loop below then copies the
                // finished line to the next scale-1 surface rows.
                std::fill_n(out, scale, source[x]);
                out += scale;
            }
        }
        for (int copy = 1; copy < scale; ++copy) std::memcpy(first + copy * surface->pitch, first, row_bytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

void PageWindow::show_box(const ErrorBox* box) {
    box_ = box;
    // The box covers rows that the page did not change, and leaves them when it goes.
    box_changed_ = true;
}

SDL_Surface* PageWindow::composed() {
    if (composed_surface_ == nullptr) {
        // The vector is sized once, before the surface is made over its memory, and never resized,
        // so the surface's pointer stays valid.
        composed_pixels_.resize(static_cast<size_t>(page_width_px) * page_height_px);
        composed_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(composed_pixels_.data(), page_width_px,
                                                               page_height_px, 32, page_width_px * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (composed_surface_ == nullptr) return nullptr;
    }
    // The whole page is converted on every call, and the box is drawn over that copy.
    converter_.convert(*page_, composed_pixels_.data(), page_width_px * 4);
    if (box_ != nullptr) box_->draw(composed_pixels_.data(), page_width_px);
    return composed_surface_;
}

void PageWindow::present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    SDL_Rect target = page_rectangle(surface->w, surface->h);
    // The black bars around the page, and the page itself before there is one.
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    // The four bars are filled on every whole frame; one with no width or height is skipped.
    const SDL_Rect bars[] = {
        {0, 0, surface->w, target.y},
        {0, target.y + target.h, surface->w, surface->h - target.y - target.h},
        {0, target.y, target.x, target.h},
        {target.x + target.w, target.y, surface->w - target.x - target.w, target.h},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
    const bool rows = draws_rows(surface, target);
    const PageConverter::RowBand every_row{0, page_height_px - 1};
    if (page_ == nullptr) {
        SDL_FillRect(surface, &target, black);
    } else if (box_ == nullptr && rows) {
        if (!write_rows(surface, target, every_row, nullptr)) return;
    } else if (SDL_Surface* picture = composed()) {
        // The box is drawn over a picture of the page made for the frame, so that the
        // page itself stays as the runtime drew it.
        if (!rows) {
            // With a scale below 1 or another pixel format, SDL scales the composed picture into
            // place.
            SDL_BlitScaled(picture, nullptr, surface, &target);
        } else if (!write_rows(surface, target, every_row, composed_pixels_.data())) {
            return;
        }
    }
    // The surface and its size are remembered so that present_changes can tell a new surface or a
    // resize and send a whole frame.
    SDL_UpdateWindowSurface(window_);
    changed_rows_ = {};
    box_changed_ = false;
    presented_surface_ = surface;
    presented_width_ = surface->w;
    presented_height_ = surface->h;
}

bool PageWindow::present_changes() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    const SDL_Rect target = page_rectangle(surface->w, surface->h);
    // A box up, or one that came or went, is shown in a whole frame: boxes are rare.
    if (surface != presented_surface_ || surface->w != presented_width_ || surface->h != presented_height_ ||
        !draws_rows(surface, target) || box_ != nullptr || box_changed_) {
        present();
        return true;
    }
    // With no changed rows, or no page yet, nothing is sent and false is returned.
    if (changed_rows_.empty() || page_ == nullptr) return false;
    // Only the band of changed rows is converted, scaled and sent to the display: a
    // fade step that recolours one line of text costs a sliver of a frame.
    if (!write_rows(surface, target, changed_rows_, nullptr)) return false;
    // The band is sent in window coordinates: rows 10 to 12 at scale 2 become a strip 6 pixels
    // high, 20 pixels below the target's top.
    const int scale = target.w / page_width_px;
    const SDL_Rect band{target.x, target.y + changed_rows_.first * scale, target.w,
                        (changed_rows_.last - changed_rows_.first + 1) * scale};
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    changed_rows_ = {};
    return true;
}

std::optional<SDL_Point> PageWindow::page_point_at(int x, int y) const {
    int width = 0;
    int height = 0;
    // The window's size, not the surface's, is what mouse positions are measured against.
    SDL_GetWindowSize(window_, &width, &height);
    return page_point(width, height, x, y);
}

void PageWindow::hide() { SDL_HideWindow(window_); }

}  // namespace platform::window
