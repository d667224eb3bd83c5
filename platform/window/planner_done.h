#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/window/main_thread_waker.h"

namespace platform::window {

// The planner thread's end, handed to the main thread. The planner is done before the
// wake-up that says so goes out: a main thread woken by it, or by anything later, finds
// it done, and none can go back to sleep for good after the planner's last wake-up.
class PlannerDone {
public:
    explicit PlannerDone(MainThreadWaker& waker) : waker_(waker) {}

    // Planner thread, as its last act.
    void finished();
    // Main thread: whether finished() was called.
    bool done() const;
    // Main thread, when there is no window to wake: waits up to a limit for finished();
    // true when it came.
    bool wait(std::chrono::milliseconds limit);

private:
    MainThreadWaker& waker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

}  // namespace platform::window
