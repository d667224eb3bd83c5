#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform::window {

// What the audio device is given, one buffer at a time: the tone once for each beep,
// then silence. It tells when the last tone has played out, so that the device can be
// closed without cutting anything audible.
class ToneFeed {
public:
    // quiet_samples: how much silence must follow the last tone before it counts as
    // played out (the device's own buffers still play what it was handed last).
    ToneFeed(std::vector<int16_t> tone, size_t quiet_samples);

    // Plays the tone `beeps` more times after what is waiting, but lets no more than
    // most_waiting_samples wait: a storm of rejected entries must not pile up minutes
    // of beeping.
    void add_beeps(unsigned beeps, size_t most_waiting_samples);
    size_t waiting_samples() const;
    // Fills a buffer of the device. True once for each time the tones run out: in the
    // fill that completes the silence after them.
    bool fill(int16_t* samples, size_t count);
    bool played_out() const { return tones_left_ == 0 && silence_samples_ >= quiet_samples_; }

private:
    std::vector<int16_t> tone_;
    size_t quiet_samples_;
    size_t position_ = 0;     // in the tone that is playing
    unsigned tones_left_ = 0;  // the one playing included
    size_t silence_samples_ = 0;
    bool told_played_out_ = true;
};

// The beep: a 900 Hz tone of 5/18.2 s through SDL audio. Any thread asks for a beep;
// the main thread plays it. The audio subsystem is started when a beep comes and shut
// down again as soon as the tone has played, so that between beeps no audio thread runs
// (SDL's device watcher would otherwise wake ten times a second for the rest of the run).
class Beeper {
public:
    // tone_played: called on the audio thread when the tones asked for have played out,
    // to bring the main thread round to serve(), which then shuts the audio down.
    explicit Beeper(std::function<void()> tone_played = {});
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    // Any thread: asks for one beep. Returns at once.
    void request() { requested_.fetch_add(1); }

    // Main thread: plays what was asked for, and shuts the audio down once it has
    // played. Without an audio device every beep is skipped silently, after one line
    // on stderr the first time.
    void serve();
    // Main thread: closes the device and shuts the audio subsystem down.
    void close();
    // Whether the audio subsystem is up (a tone is playing or waits to be closed).
    bool audio_running() const { return audio_started_; }

    // The tone's samples (mono, signed 16-bit) at a sample rate, with short raised-cosine
    // ramps at both ends and a little silence behind, so it starts and stops without a
    // click and closing the device afterwards cuts nothing audible.
    static std::vector<int16_t> tone_samples(int sample_rate);

private:
    static void fill_device(void* beeper, uint8_t* stream, int length_bytes);
    bool open();
    void no_device();

    std::function<void()> tone_played_;
    std::atomic<unsigned> requested_{0};
    std::atomic<bool> played_out_{false};
    uint32_t device_ = 0;
    bool audio_started_ = false;
    bool audio_failed_ = false;
    int sample_rate_ = 0;
    std::optional<ToneFeed> feed_;  // the audio thread's, under the device's lock
};

}  // namespace platform::window
