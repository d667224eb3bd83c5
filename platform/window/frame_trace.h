#pragma once

#include <chrono>
#include <optional>

namespace platform::window {

// Traces of the presented frames on stderr, for the benchmarks and the window tests,
// each on only while its environment variable is set:
//   TINTARIUM_TRACE_FIRST_FRAME  when the first frame went out, and where the time went;
//   TINTARIUM_TRACE_FRAMES       every frame, numbered, with the time since the last key.
// Times are on the wall clock, so that a script can set them beside its own. The first
// frame's line, the same in the bare SDL2 window the benchmarks compare with:
//   first frame presented at WALL; main at WALL; main to SDL start A ms, SDL start B ms,
//   window to first present C ms; main thread's processor time D ms
// where SDL start is the video's start-up and the window's part begins as it returns,
// and D is all the processor time the main thread took from exec to the first frame.
class FrameTrace {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameTrace(Clock::time_point program_started);

    void video_starting() { video_starting_ = Clock::now(); }
    // The video has started; the window is opened next.
    void window_opening() { window_opening_ = Clock::now(); }
    void key_arrived() { last_key_ = Clock::now(); }
    // A frame has been presented; `first` for the first one of the run.
    void frame_presented(bool first);

private:
    bool first_frame_on_ = false;
    bool frames_on_ = false;
    long frames_ = 0;
    Clock::time_point program_started_;
    Clock::time_point video_starting_;
    Clock::time_point window_opening_;
    std::optional<Clock::time_point> last_key_;
};

}  // namespace platform::window
