/*
 * Marks the planner's end under a mutex, then wakes condition-variable waiters and the window's
 * main thread.
 */
#include "platform/window/planner_done.h"

namespace platform::window {

void PlannerDone::finished() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    // Notified after the flag is set, so each waiter's predicate finds it true.
    changed_.notify_all();
    waker_.wake();
}

bool PlannerDone::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool PlannerDone::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return done_; });
}

}  // namespace platform::window
