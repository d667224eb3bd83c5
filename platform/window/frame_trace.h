#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace platform::window {

// Traces of the presented frames on stderr, for the benchmarks and the window tests,
// each on only while its environment variable is set:
//   TINTARIUM_TRACE_FIRST_FRAME  when the first frame went out, and where the time went;
//   TINTARIUM_TRACE_FRAMES       every frame, numbered, with the time since the last key.
// Times are on the wall clock, so that a script can set them beside its own. The first
// frame's line:
//   first frame presented at WALL; main at WALL; main to SDL start A ms, SDL start B ms,
//   window to first present C ms; main thread's processor time D ms
// where SDL start is the video's start-up and the window's part begins as it returns,
// and D is all the processor time the main thread took from exec to the first frame.
// Defined here whole, so that the bare SDL2 window the benchmarks compare with
// (bench/sdl_floor.cpp) traces with it too, without the window library.
class FrameTrace {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameTrace(Clock::time_point program_started)
        : first_frame_on_(std::getenv("TINTARIUM_TRACE_FIRST_FRAME") != nullptr),
          frames_on_(std::getenv("TINTARIUM_TRACE_FRAMES") != nullptr),
          program_started_(program_started),
          video_starting_(program_started),
          window_opening_(program_started) {}

    void video_starting() { video_starting_ = Clock::now(); }
    // The video has started; the window is opened next.
    void window_opening() { window_opening_ = Clock::now(); }
    void key_arrived() { last_key_ = Clock::now(); }

    // A frame has been presented; `first` for the first one of the run.
    void frame_presented(bool first) {
        if (!frames_on_ && !(first && first_frame_on_)) return;
        const auto now = Clock::now();
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        if (first && first_frame_on_) {
            // main's moment on the wall clock, for the time from exec to main.
            const auto since_main =
                std::chrono::duration_cast<std::chrono::nanoseconds>(now - program_started_).count();
            const long long main_ns =
                static_cast<long long>(wall.tv_sec) * 1'000'000'000 + wall.tv_nsec - since_main;
            timespec used{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
            std::fprintf(stderr,
                         "first frame presented at %lld.%09ld; main at %lld.%09lld; main to SDL start %.2f ms, "
                         "SDL start %.2f ms, window to first present %.2f ms; main thread's processor time %.2f ms\n",
                         static_cast<long long>(wall.tv_sec), wall.tv_nsec, main_ns / 1'000'000'000,
                         main_ns % 1'000'000'000, ms_between(program_started_, video_starting_),
                         ms_between(video_starting_, window_opening_), ms_between(window_opening_, now),
                         used.tv_sec * 1000.0 + used.tv_nsec / 1e6);
        }
        if (frames_on_) {
            ++frames_;
            if (last_key_) {
                std::fprintf(stderr, "frame %ld presented at %lld.%09ld, %.3f ms after the last key\n", frames_,
                             static_cast<long long>(wall.tv_sec), wall.tv_nsec, ms_between(*last_key_, now));
            } else {
                std::fprintf(stderr, "frame %ld presented at %lld.%09ld\n", frames_,
                             static_cast<long long>(wall.tv_sec), wall.tv_nsec);
            }
        }
    }

private:
    static double ms_between(Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    }

    bool first_frame_on_ = false;
    bool frames_on_ = false;
    long frames_ = 0;
    Clock::time_point program_started_;
    Clock::time_point video_starting_;
    Clock::time_point window_opening_;
    std::optional<Clock::time_point> last_key_;
};

}  // namespace platform::window
