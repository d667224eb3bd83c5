#include "platform/window/frame_pacer.h"

#include <algorithm>
#include <climits>

namespace platform::window {

int FramePacer::event_wait_ms(Clock::time_point now, bool frame_waiting,
                              std::optional<Clock::time_point> device_deadline) const {
    std::optional<Clock::time_point> wake_at = device_deadline;
    if (frame_waiting) wake_at = std::min(wake_at.value_or(Clock::time_point::max()), last_frame_ + frame_interval_);
    if (!wake_at) return -1;
    // Rounded up, so that the thread does not wake just before its time and spin.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*wake_at - now).count();
    return static_cast<int>(std::clamp<int64_t>(wait, 0, INT_MAX));
}

}  // namespace platform::window
