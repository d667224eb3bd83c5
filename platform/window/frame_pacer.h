#pragma once

#include <chrono>

namespace platform::window {

// When the main thread presents and how long it sleeps in between. A frame goes out at
// most once a frame interval, so a stream of finished pages (a held key) costs at
// most about 31 frames a second, and the newest page is the one shown. Nothing else
// wakes the thread: it sleeps until an event (a key, a finished page, a beep played
// out) or a frame whose turn comes.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(Clock::duration frame_interval) : frame_interval_(frame_interval) {}

    bool may_present(Clock::time_point now) const { return now >= last_frame_ + frame_interval_; }
    void presented(Clock::time_point now) { last_frame_ = now; }

    // The time-out of the next event wait in milliseconds, -1 for none.
    int event_wait_ms(Clock::time_point now, bool frame_waiting) const;

private:
    Clock::duration frame_interval_;
    Clock::time_point last_frame_{};
};

}  // namespace platform::window
