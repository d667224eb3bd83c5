#include "platform/window/frame_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform::window {
namespace {

// duration<double, milli> keeps the fraction, so 1500 microseconds prints as 1.50 ms rather than
// 1.
double ms_between(FrameTrace::Clock::time_point from, FrameTrace::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double thread_processor_ms() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    // Seconds and nanoseconds are joined into one millisecond count: 2 s and 500000 ns give
    // 2000.5.
    return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
}

}  // namespace

// Both switches are read only here, so setting a variable later changes nothing; the two phase
// marks start at program_started, so a phase never marked reads 0 ms.
FrameTrace::FrameTrace(Clock::time_point program_started)
    : first_frame_on_(std::getenv("TINTARIUM_TRACE_FIRST_FRAME") != nullptr),
      frames_on_(std::getenv("TINTARIUM_TRACE_FRAMES") != nullptr),
      program_started_(program_started),
      video_starting_(program_started),
      window_opening_(program_started) {}

void FrameTrace::frame_presented(bool first) {
    // Leaves before reading any clock when neither trace wants this frame.
    if (!frames_on_ && !(first && first_frame_on_)) return;
    const auto now = Clock::now();
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    if (first && first_frame_on_) {
        // main's moment on the wall clock, for the time from exec to main.
        const auto since_main = std::chrono::duration_cast<std::chrono::nanoseconds>(now - program_started_).count();
        // For example, a wall reading of 100 s plus 500 ns and 2 s since main give 98 s plus 500
        // ns, printed as seconds and nine digits of nanoseconds.
        const long long main_ns = static_cast<long long>(wall.tv_sec) * 1'000'000'000 + wall.tv_nsec - since_main;
        std::fprintf(stderr,
                     "first frame presented at %lld.%09ld; main at %lld.%09lld; main to SDL start %.2f ms, "
                     "SDL start %.2f ms, window to first present %.2f ms; main thread's processor time %.2f ms\n",
                     static_cast<long long>(wall.tv_sec), wall.tv_nsec, main_ns / 1'000'000'000,
                     main_ns % 1'000'000'000, ms_between(program_started_, video_starting_),
                     ms_between(video_starting_, window_opening_), ms_between(window_opening_, now),
                     thread_processor_ms());
    }
    if (frames_on_) {
        // Frames are counted only while the per-frame trace is on, from 1.
        ++frames_;
        if (last_key_) {
            std::fprintf(stderr, "frame %ld presented at %lld.%09ld, %.3f ms after the last key\n", frames_,
                         static_cast<long long>(wall.tv_sec), wall.tv_nsec, ms_between(*last_key_, now));
        } else {
            std::fprintf(stderr, "frame %ld presented at %lld.%09ld\n", frames_, static_cast<long long>(wall.tv_sec),
                         wall.tv_nsec);
        }
    }
}

}  // namespace platform::window
