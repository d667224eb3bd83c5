#pragma once

#include <atomic>

#include "platform/window/main_thread_waker.h"

namespace platform::window {

// A termination signal's request to close the window, handed from the thread that takes
// the signals to the main thread. The request is in place before the wake-up that says
// so goes out: a main thread woken by it, or by anything later, finds it, and one that
// looks for it before each wait for window events cannot go to sleep past it.
class TerminationRequest {
public:
    explicit TerminationRequest(MainThreadWaker& waker) : waker_(waker) {}

    // Signal thread: SIGINT or SIGTERM was taken. Only the first wakes the main thread;
    // a later one asks for nothing new.
    void signal_taken();
    // Main thread: whether a signal was taken.
    bool requested() const { return requested_.load(); }

private:
    MainThreadWaker& waker_;
    std::atomic<bool> requested_{false};
};

}  // namespace platform::window
