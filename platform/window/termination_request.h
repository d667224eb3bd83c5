#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "platform/window/main_thread_waker.h"

namespace platform::window {

// A termination signal's request to close the window, handed from the thread that takes
// the signals to the main thread. The request is in place before the wake-up that says
// so goes out: a main thread woken by it, or by anything later, finds it, and one that
// looks for it before each wait for window events cannot go to sleep past it.
// Once the program is closing, a signal asks it to end at once instead: that is handed
// to `end_at_once`, which must not wait.
class TerminationRequest {
public:
    TerminationRequest(MainThreadWaker& waker, std::function<void()> end_at_once)
        : waker_(waker), end_at_once_(std::move(end_at_once)) {}

    // Signal thread: SIGINT, SIGTERM or SIGHUP was taken. The first, before the program is
    // closing, wakes the main thread; any other asks it to end at once.
    void signal_taken();
    // Main thread: whether a signal was taken.
    bool requested() const { return requested_.load(); }
    // Main thread: the program is closing (a close request, a signal, or the planner's
    // end); from now on a signal ends it at once.
    void closing() { closing_.store(true); }

private:
    MainThreadWaker& waker_;
    const std::function<void()> end_at_once_;
    std::atomic<bool> requested_{false};
    std::atomic<bool> closing_{false};
};

}  // namespace platform::window
