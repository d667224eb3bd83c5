#include "platform/window/frame_pacer.h"

#include <algorithm>
#include <climits>

namespace platform::window {

int FramePacer::event_wait_ms(Clock::time_point now, bool frame_waiting) const {
    if (!frame_waiting) return -1;
    // Rounded up, so that the thread does not wake just before its time and spin.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(last_frame_ + frame_interval_ - now).count();
    return static_cast<int>(std::clamp<int64_t>(wait, 0, INT_MAX));
}

}  // namespace platform::window
