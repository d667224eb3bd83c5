#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/window/beeper.h"

namespace {

using platform::window::Beeper;

TEST(WindowSound, TheBeepIsA900HzToneOf5Over18Point2SecondsWithoutClicks) {
    for (const int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::vector<int16_t> samples = Beeper::tone_samples(rate);
        // The sounding part: from the first to the last sample that is not silent.
        size_t first = 0;
        while (first < samples.size() && samples[first] == 0) ++first;
        size_t last = samples.size() - 1;
        while (last > first && samples[last] == 0) --last;
        const double sounding_seconds = double(last - first + 1) / rate;
        EXPECT_NEAR(sounding_seconds, 5.0 / 18.2, 0.002);
        // A little silence follows, so that stopping the device cuts nothing audible.
        EXPECT_GE(samples.size() - 1 - last, static_cast<size_t>(rate / 50));

        // Rising zero crossings over the steady middle give the pitch.
        int crossings = 0;
        const size_t from = first + rate / 50;
        const size_t to = last - rate / 50;
        for (size_t i = from + 1; i <= to; ++i)
            if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
        EXPECT_NEAR(crossings / (double(to - from) / rate), 900.0, 10.0);

        // No click: the tone fades in and out, and no step between samples is larger
        // than a sine at full level allows.
        int peak = 0;
        int largest_step = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
            largest_step = std::max(largest_step, std::abs(int(samples[i]) - int(samples[i - 1])));
        }
        EXPECT_GT(peak, 4000);
        EXPECT_LE(largest_step, int(std::ceil(peak * 2 * std::numbers::pi * 900.0 / rate)) + 2);
        EXPECT_LT(std::abs(int(samples[first])), peak / 20);
        EXPECT_LT(std::abs(int(samples[last])), peak / 20);
    }
}

}  // namespace
