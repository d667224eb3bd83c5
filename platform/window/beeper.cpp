#include "platform/window/beeper.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace platform::window {
namespace {

constexpr double tone_hz = 900.0;
constexpr double tone_seconds = 5.0 / 18.2;
constexpr double ramp_seconds = 0.005;
constexpr double silence_seconds = 0.06;
constexpr double amplitude = 0.25 * 32767.0;
constexpr double most_waiting_seconds = 1.0;
// The device's buffers hold a few hundredths of a second: after this much silence
// handed over, all that was handed before has been heard.
constexpr double quiet_seconds = 0.1;
constexpr int device_rate = 48000;
constexpr int device_buffer_samples = 1024;

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA tells of a machine without a sound card in eight lines of its own on stderr;
// the program says it in one line instead. SDL loads the library under this same name,
// so the handler set here is the one its calls meet, and the library stays loaded with
// the handler for the rest of the run.
void quiet_alsa() {
    static const bool quieted = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set_handler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set_handler != nullptr && set_handler(&ignore_alsa_message) == 0;
    }();
    (void)quieted;
}

}  // namespace

ToneFeed::ToneFeed(std::vector<int16_t> tone, size_t quiet_samples)
    : tone_(std::move(tone)), quiet_samples_(quiet_samples) {}

size_t ToneFeed::waiting_samples() const {
    return tones_left_ == 0 ? 0 : tones_left_ * tone_.size() - position_;
}

void ToneFeed::add_beeps(unsigned beeps, size_t most_waiting_samples) {
    if (tone_.empty()) return;
    for (; beeps > 0 && waiting_samples() <= most_waiting_samples; --beeps) ++tones_left_;
    if (tones_left_ > 0) {
        silence_samples_ = 0;
        told_played_out_ = false;
    }
}

bool ToneFeed::fill(int16_t* samples, size_t count) {
    size_t filled = 0;
    while (filled < count && tones_left_ > 0) {
        const size_t taken = std::min(count - filled, tone_.size() - position_);
        std::copy_n(tone_.data() + position_, taken, samples + filled);
        filled += taken;
        position_ += taken;
        if (position_ == tone_.size()) {
            position_ = 0;
            --tones_left_;
        }
    }
    std::fill(samples + filled, samples + count, int16_t{0});
    silence_samples_ += count - filled;
    if (told_played_out_ || !played_out()) return false;
    told_played_out_ = true;
    return true;
}

std::vector<int16_t> Beeper::tone_samples(int sample_rate) {
    const auto tone_count = static_cast<size_t>(std::lround(tone_seconds * sample_rate));
    const auto ramp_count = static_cast<size_t>(std::lround(ramp_seconds * sample_rate));
    const auto silence_count = static_cast<size_t>(std::lround(silence_seconds * sample_rate));
    std::vector<int16_t> samples(tone_count + silence_count, 0);
    for (size_t i = 0; i < tone_count; ++i) {
        double gain = 1.0;
        const size_t edge = std::min(i, tone_count - 1 - i);
        if (edge < ramp_count) gain = 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(ramp_count));
        const double phase = 2.0 * std::numbers::pi * tone_hz * double(i) / sample_rate;
        samples[i] = static_cast<int16_t>(std::lround(amplitude * gain * std::sin(phase)));
    }
    return samples;
}

Beeper::Beeper(std::function<void()> tone_played) : tone_played_(std::move(tone_played)) {}

Beeper::~Beeper() { close(); }

void Beeper::fill_device(void* beeper, uint8_t* stream, int length_bytes) {
    auto& self = *static_cast<Beeper*>(beeper);
    const auto count = static_cast<size_t>(length_bytes) / sizeof(int16_t);
    if (self.feed_->fill(reinterpret_cast<int16_t*>(stream), count)) {
        self.played_out_ = true;
        if (self.tone_played_) self.tone_played_();
    }
}

void Beeper::no_device() {
    audio_failed_ = true;
    std::fprintf(stderr, "tintarium: no sound device; beeps are silent\n");
}

bool Beeper::open() {
    if (device_ != 0) return true;
    if (audio_failed_) return false;
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        no_device();
        return false;
    }
    audio_started_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = device_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = device_buffer_samples;
    wanted.callback = &Beeper::fill_device;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        close();
        no_device();
        return false;
    }
    sample_rate_ = obtained.freq;
    feed_.emplace(tone_samples(sample_rate_), static_cast<size_t>(quiet_seconds * sample_rate_));
    played_out_ = false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Beeper::serve() {
    const unsigned beeps = requested_.exchange(0);
    if (beeps > 0 && open()) {
        SDL_LockAudioDevice(device_);
        feed_->add_beeps(beeps, static_cast<size_t>(most_waiting_seconds * sample_rate_));
        SDL_UnlockAudioDevice(device_);
    }
    if (device_ != 0 && played_out_.exchange(false)) {
        // A beep asked for since the tone ran out plays first.
        SDL_LockAudioDevice(device_);
        const bool quiet = feed_->played_out();
        SDL_UnlockAudioDevice(device_);
        if (quiet) close();
    }
}

void Beeper::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    feed_.reset();
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started_ = false;
}

}  // namespace platform::window
