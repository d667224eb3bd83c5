#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::window {

// The beep: a 900 Hz tone of 5/18.2 s through SDL audio. Any thread asks for a beep;
// the main thread plays it. The audio device is opened when a beep comes and closed
// again after a few quiet seconds, so that an idle program runs no audio thread.
class Beeper {
public:
    Beeper() = default;
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    // Any thread: asks for one beep. Returns at once.
    void request() { requested_.fetch_add(1); }
    bool has_requests() const { return requested_.load() != 0; }

    // Main thread: plays what was asked for and closes the device once it has been
    // quiet for a while. Without an audio device every beep is skipped silently.
    void serve();
    // Main thread: closes the device and the audio subsystem.
    void close();
    // Main thread: when serve() has work that no request announces (closing the quiet
    // device); none while the device is closed.
    std::optional<std::chrono::steady_clock::time_point> next_service_at(std::chrono::steady_clock::time_point now) const;

    // The tone's samples (mono, signed 16-bit) at a sample rate, with short raised-cosine
    // ramps at both ends and a little silence behind, so it starts and stops without a
    // click and closing the device afterwards cuts nothing audible.
    static std::vector<int16_t> tone_samples(int sample_rate);

private:
    bool open();

    std::atomic<unsigned> requested_{0};
    uint32_t device_ = 0;
    bool audio_started_ = false;
    bool audio_failed_ = false;
    int sample_rate_ = 0;
    std::vector<int16_t> tone_;
    std::chrono::steady_clock::time_point last_queued_;
};

}  // namespace platform::window
