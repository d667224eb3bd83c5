// Measures the window's frame path, step by step and whole: the copy of the page, the
// comparison with the page on show, the conversion through the palette, and the
// scaling and presenting into a real window at scale 1 and 2. Beside them stand the
// floor of writing one frame of window pixels (memset) and a memcpy of the same size.
// Needs a display for the window (run it under Xvfb); without one only the steps
// before the window are measured. Prints median and spread in ms.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/page.h"
#include "platform/runtime.h"
#include "platform/window/page_converter.h"
#include "platform/window/page_window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median_ms;
    double p10_ms;
    double p90_ms;
};

template <typename Work>
Figures measure(int frames, Work&& work) {
    std::vector<double> times;
    times.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        work(i);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() / 10], times[times.size() * 9 / 10]};
}

void report(const std::string& what, const Figures& figures) {
    std::printf("%-56s median %.4f ms   p10 %.4f ms   p90 %.4f ms\n", what.c_str(), figures.median_ms,
                figures.p10_ms, figures.p90_ms);
}

// A runtime whose page the benchmark fills; it never waits.
class IdleFrontend : public platform::Frontend {
public:
    void wait_for_input(platform::Runtime&, const platform::PlannerWait&) override {}
    void timer_polled(platform::Runtime&) override {}
    double clock_seconds() override { return 0; }
    bool ask_continue(const platform::ErrorReport&) override { return false; }
    void beep() override {}
    void print_page(const std::vector<std::string>&) override {}
};

// Writing and copying one frame of window pixels at a scale: the floors.
void report_floors(int scale, int frames) {
    const size_t bytes = static_cast<size_t>(platform::page_width_px) * platform::page_height_px * 4 * scale * scale;
    std::vector<uint8_t> pixels(bytes);
    std::vector<uint8_t> source(bytes, 1);
    const std::string size = std::to_string(bytes / 1024) + " KB";
    report("floor: memset of one frame of window pixels, " + size, measure(frames, [&](int i) {
               std::memset(pixels.data(), i & 0xFF, bytes);
           }));
    report("memcpy of one frame of window pixels, " + size, measure(frames, [&](int) {
               std::memcpy(pixels.data(), source.data(), bytes);
           }));
    volatile uint8_t keep = pixels[bytes / 2];
    (void)keep;
}

// Resizes the window to the page at a whole scale; false when the display refuses.
bool set_scale(platform::window::PageWindow& window, int scale) {
    SDL_SetWindowSize(window.handle(), platform::page_width_px * scale, platform::page_height_px * scale);
    for (int tries = 0; tries < 100; ++tries) {
        SDL_PumpEvents();
        SDL_Surface* surface = SDL_GetWindowSurface(window.handle());
        if (surface != nullptr && surface->w == platform::page_width_px * scale &&
            surface->h == platform::page_height_px * scale)
            return true;
        SDL_Delay(10);
    }
    return false;
}

}  // namespace

int main() {
    constexpr int frames = 2000;
    IdleFrontend frontend;
    platform::Runtime runtime(frontend);
    runtime.set_screen_mode(12);
    std::mt19937 random(12345);
    for (int box = 0; box < 200; ++box) {
        const double x = random() % 600, y = random() % 440;
        runtime.draw_line(x, y, x + random() % 40, y + random() % 40, random() % 16, platform::Shape::filled_box);
    }
    auto page = std::make_unique<platform::PageImage>();
    auto shown = std::make_unique<platform::PageImage>();
    runtime.copy_page(*shown);

    report("page copy (under the page lock)", measure(frames, [&](int) { runtime.copy_page(*page); }));
    report("page comparison with the page on show (equal)", measure(frames, [&](int) {
               volatile bool same = page->palette == shown->palette && page->pixels == shown->pixels;
               (void)same;
           }));

    const size_t pitch_bytes = platform::page_width_px * 4;
    std::vector<uint8_t> pixels(pitch_bytes * platform::page_height_px);
    platform::window::PageConverter converter;
    converter.convert(*page, pixels.data(), static_cast<int>(pitch_bytes));  // warm up
    report("conversion, palette unchanged", measure(frames, [&](int) {
               converter.convert(*page, pixels.data(), static_cast<int>(pitch_bytes));
           }));
    report("conversion, palette changed every frame", measure(frames, [&](int i) {
               page->palette[15] = static_cast<uint32_t>(i % 64);
               converter.convert(*page, pixels.data(), static_cast<int>(pitch_bytes));
           }));

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("(no display: %s; the window steps are not measured)\n", SDL_GetError());
        report_floors(1, frames);
        return 0;
    }
    {
        platform::window::PageWindow window;
        if (!window.open()) {
            std::printf("(no window: %s)\n", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        std::printf("(video driver %s)\n", SDL_GetCurrentVideoDriver());
        constexpr int window_frames = 300;
        for (const int scale : {1, 2}) {
            if (!set_scale(window, scale)) {
                std::printf("(the display does not take a window at scale %d)\n", scale);
                continue;
            }
            const std::string at = ", scale " + std::to_string(scale);
            report("scaling and present" + at, measure(window_frames, [&](int) { window.present(); }));
            // As the window program does it: a new palette entry 15 every frame, which
            // recolours most rows of this page; then the title's fade step, which
            // recolours one row of text.
            const auto whole_frame = [&](int i) {
                runtime.set_palette_entry(15, i % 64);
                runtime.copy_page(*page);
                if (!(page->palette == shown->palette && page->pixels == shown->pixels)) {
                    std::swap(page, shown);
                    window.show_page(*shown);
                    window.present_changes();
                }
            };
            report("whole frame: copy, compare, convert, present" + at, measure(window_frames, whole_frame));
            runtime.clear_screen();
            runtime.set_color(15);
            runtime.locate_cursor(13, 36);
            runtime.print_string("TINTARIUM");
            report("whole frame of a fade step (one text row)" + at, measure(window_frames, whole_frame));
            for (int box = 0; box < 200; ++box) {
                const double x = random() % 600, y = random() % 440;
                runtime.draw_line(x, y, x + random() % 40, y + random() % 40, random() % 16,
                                  platform::Shape::filled_box);
            }
            report_floors(scale, frames);
        }
    }
    SDL_Quit();
    return 0;
}
