/*
 * Plays the beep through an SDL audio queue. request() only counts beeps atomically, and serve()
 * on the main thread drains that count. It opens the device on demand and queues one prebuilt tone
 * per beep unless more than a second is already queued. Once the queue has run dry and nothing was
 * queued for three seconds, serve() closes the device, and next_service_at() tells the main loop
 * when that check is due. A failure to start audio is remembered, so later beeps are dropped
 * without a retry.
 */
#include "platform/window/beeper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::window {
namespace {

constexpr double tone_hz = 900.0;
constexpr double tone_seconds = 5.0 / 18.2;
constexpr double ramp_seconds = 0.005;
constexpr double silence_seconds = 0.06;
constexpr double amplitude = 0.25 * 32767.0;
// A key storm of rejected entries must not pile up minutes of beeping.
constexpr double most_queued_seconds = 1.0;
constexpr auto quiet_before_closing = std::chrono::seconds(3);

}  // namespace

std::vector<int16_t> Beeper::tone_samples(int sample_rate) {
    const auto tone_count = static_cast<size_t>(std::lround(tone_seconds * sample_rate));
    const auto ramp_count = static_cast<size_t>(std::lround(ramp_seconds * sample_rate));
    const auto silence_count = static_cast<size_t>(std::lround(silence_seconds * sample_rate));
    // The samples behind the tone stay zero, giving the trailing silence.
    std::vector<int16_t> samples(tone_count + silence_count, 0);
    for (size_t i = 0; i < tone_count; ++i) {
        double gain = 1.0;
        // Distance to the nearer end of the tone; inside the ramp the gain rises as a half cosine,
        // e.g. at 48000 Hz the ramp is 240 samples and sample 120 gets gain 0.5.
        const size_t edge = std::min(i, tone_count - 1 - i);
        if (edge < ramp_count) gain = 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(ramp_count));
        const double phase = 2.0 * std::numbers::pi * tone_hz * double(i) / sample_rate;
        samples[i] = static_cast<int16_t>(std::lround(amplitude * gain * std::sin(phase)));
    }
    return samples;
}

Beeper::~Beeper() { close(); }

bool Beeper::open() {
    if (device_ != 0) return true;
    // After any failure audio is never tried again.
    if (audio_failed_) return false;
    if (!audio_started_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audio_failed_ = true;
            return false;
        }
        audio_started_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        audio_failed_ = true;
        return false;
    }
    // Rebuilds the tone only on the first open or when the obtained rate differs from the one it
    // was built for.
    if (obtained.freq != sample_rate_ || tone_.empty()) {
        sample_rate_ = obtained.freq;
        tone_ = tone_samples(sample_rate_);
    }
    // Unpauses the device so that queued samples play.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Beeper::serve() {
    const auto now = std::chrono::steady_clock::now();
    // exchange takes every pending request at once; requests made during this loop wait for the
    // next serve.
    for (unsigned beeps = requested_.exchange(0); beeps > 0; --beeps) {
        if (!open()) return;
        // Queued bytes over two bytes a mono sample give seconds, e.g. 96000 bytes at 48000 Hz is
        // 1 s.
        const double queued_seconds = SDL_GetQueuedAudioSize(device_) / (2.0 * sample_rate_);
        // Over the limit the beep is dropped, not deferred.
        if (queued_seconds > most_queued_seconds) continue;
        SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(int16_t)));
        last_queued_ = now;
    }
    if (device_ != 0 && SDL_GetQueuedAudioSize(device_) == 0 && now - last_queued_ > quiet_before_closing) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

std::optional<std::chrono::steady_clock::time_point> Beeper::next_service_at(
    std::chrono::steady_clock::time_point now) const {
    if (device_ == 0) return std::nullopt;
    // Past the quiet time a device still playing (a stalled audio output) is looked
    // at again a little later rather than at once.
    const auto closing_at = last_queued_ + quiet_before_closing + std::chrono::milliseconds(1);
    // One millisecond past the quiet time, so that serve finds now - last_queued_ strictly
    // greater.
    return closing_at > now ? closing_at : now + std::chrono::milliseconds(250);
}

void Beeper::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    // The subsystem is quit only if this object started it, and the next open starts it again.
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started_ = false;
}

}  // namespace platform::window
