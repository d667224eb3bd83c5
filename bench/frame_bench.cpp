// Measures the conversion of the page through the palette to the window's pixels, the
// work of every frame whose page or palette changed. Prints median and spread in ms.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/page.h"
#include "platform/window/page_converter.h"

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

void report(const char* what, const Figures& figures) {
    std::printf("%-46s median %.4f ms   p10 %.4f ms   p90 %.4f ms\n", what, figures.median_ms, figures.p10_ms,
                figures.p90_ms);
}

}  // namespace

int main() {
    constexpr int frames = 2000;
    auto page = std::make_unique<platform::PageImage>();
    std::mt19937 random(12345);
    for (auto& pixel : page->pixels) pixel = static_cast<uint8_t>(random() % 16);

    const size_t pitch_bytes = platform::page_width_px * 4;
    std::vector<uint8_t> pixels(pitch_bytes * platform::page_height_px);
    platform::window::PageConverter converter;

    converter.convert(*page, pixels.data(), static_cast<int>(pitch_bytes));  // warm up
    report("page -> pixels, palette unchanged", measure(frames, [&](int) {
               converter.convert(*page, pixels.data(), static_cast<int>(pitch_bytes));
           }));

    // Every frame with another palette: the pair table is rebuilt each time.
    report("page -> pixels, palette changed every frame", measure(frames, [&](int i) {
               page->palette[15] = static_cast<uint32_t>(i % 64);
               converter.convert(*page, pixels.data(), static_cast<int>(pitch_bytes));
           }));

    // For comparison: the memory floor of writing a whole frame of 32-bit pixels.
    std::vector<uint8_t> source(pixels.size(), 1);
    report("memcpy of one frame of pixels (reference)", measure(frames, [&](int) {
               std::memcpy(pixels.data(), source.data(), pixels.size());
           }));

    // Keep the results observable so the work is not optimised away.
    uint32_t checksum = 0;
    for (size_t i = 0; i < pixels.size(); i += 4096) checksum += pixels[i];
    std::printf("(checksum %u; %d frames of %dx%d)\n", checksum, frames, platform::page_width_px,
                platform::page_height_px);
    return 0;
}
