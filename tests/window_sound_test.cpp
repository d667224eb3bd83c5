#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/beeper.h"

namespace {

namespace fs = std::filesystem;
using platform::window::Beeper;
using platform::window::ToneFeed;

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

// The feed hands the device each tone asked for, whole and in order, then silence; it
// tells once that the tones have played out, after the quiet that lets the device's own
// buffers empty, and again only after a later beep.
TEST(WindowSound, TheFeedPlaysEachBeepThenTellsOnceThatItIsQuiet) {
    const std::vector<int16_t> tone = {1, 2, 3, 4, 5, 6, 7};
    constexpr size_t quiet = 10;
    ToneFeed feed(tone, quiet);
    std::vector<int16_t> heard;
    int told = 0;
    auto play = [&](size_t buffers) {
        for (size_t i = 0; i < buffers; ++i) {
            int16_t buffer[4];
            if (feed.fill(buffer, std::size(buffer))) ++told;
            heard.insert(heard.end(), std::begin(buffer), std::end(buffer));
        }
    };
    play(3);
    EXPECT_EQ(told, 0) << "told with nothing asked for";
    heard.clear();

    feed.add_beeps(2, 100);
    play(9);
    std::vector<int16_t> expected = tone;
    expected.insert(expected.end(), tone.begin(), tone.end());
    expected.resize(heard.size(), 0);
    EXPECT_EQ(heard, expected);
    // 14 tone samples and 22 of silence: told in the fill that passed 10 of silence.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(feed.played_out());

    // A beep asked for while one plays follows it without a gap.
    heard.clear();
    feed.add_beeps(1, 100);
    EXPECT_FALSE(feed.played_out());
    play(1);
    feed.add_beeps(1, 100);
    play(8);
    expected = {1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7};
    expected.resize(heard.size(), 0);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(told, 2);

    // No more than the limit waits, however many beeps are asked for.
    feed.add_beeps(1000, 20);
    EXPECT_LE(feed.waiting_samples(), 20u + tone.size());
    EXPECT_GT(feed.waiting_samples(), 20u);
}

// A sound machine made to order through ALSA's configuration: a default device that
// plays into nothing, or no device at all. SDL is made to use ALSA, whose device watcher
// is the thread that kept waking ten times a second.
class AlsaMachine {
public:
    explicit AlsaMachine(const std::string& configuration) {
        std::string pattern = (fs::temp_directory_path() / "tintarium-alsa-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        std::ofstream(folder_ / "asound.conf") << configuration;
        setenv("ALSA_CONFIG_PATH", (folder_ / "asound.conf").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "alsa", 1);
    }
    ~AlsaMachine() {
        unsetenv("ALSA_CONFIG_PATH");
        unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(folder_);
    }
    fs::path folder() const { return folder_; }

private:
    fs::path folder_;
};

size_t thread_count() {
    const auto threads = std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    return static_cast<size_t>(threads);
}

// What the process writes to stderr while the guard lives.
class StderrCapture {
public:
    explicit StderrCapture(const fs::path& file) : file_(file) {
        std::fflush(stderr);
        saved_ = dup(2);
        FILE* out = std::fopen(file.c_str(), "w");
        dup2(fileno(out), 2);
        std::fclose(out);
    }
    std::string finish() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path file_;
    int saved_ = -1;
};

TEST(WindowSound, AfterTheToneNoAudioThreadIsLeft) {
    AlsaMachine machine("pcm.!default { type null }\n");
    std::mutex mutex;
    std::condition_variable played;
    int tones_played = 0;
    Beeper beeper([&] {
        {
            std::lock_guard lock(mutex);
            ++tones_played;
        }
        played.notify_all();
    });
    const size_t threads_before = thread_count();
    StderrCapture capture(machine.folder() / "stderr");
    for (int round = 1; round <= 2; ++round) {
        beeper.request();
        beeper.request();
        beeper.serve();
        ASSERT_TRUE(beeper.audio_running());
        std::unique_lock lock(mutex);
        ASSERT_TRUE(played.wait_for(lock, std::chrono::seconds(10), [&] { return tones_played == round; }))
            << "the tone did not play out";
        lock.unlock();
        beeper.serve();
        EXPECT_FALSE(beeper.audio_running());
        EXPECT_EQ(thread_count(), threads_before) << "round " << round;
    }
    EXPECT_EQ(capture.finish(), "");
}

TEST(WindowSound, WithoutASoundDeviceOneLineSaysSoAndNothingKeepsRunning) {
    AlsaMachine machine("");
    Beeper beeper;
    const size_t threads_before = thread_count();
    StderrCapture capture(machine.folder() / "stderr");
    for (int beep = 0; beep < 3; ++beep) {
        beeper.request();
        beeper.serve();
        EXPECT_FALSE(beeper.audio_running());
    }
    EXPECT_EQ(capture.finish(), "tintarium: no sound device; beeps are silent\n");
    EXPECT_EQ(thread_count(), threads_before);
}

}  // namespace
