#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/page.h"

namespace platform {
class Runtime;
}

namespace platform::window {

// Hands finished pages from the planner thread to the main thread, which presents
// them. A page is finished when the planner reaches a wait (a key poll that found no
// key, a line input waiting for its next character, a timer poll waiting for the next
// step, an error box): a copy taken then is whole, never half redrawn. A drawing that
// keeps the planner busy for a whole frame interval is handed over as it stands, so
// that it still shows progress.
class PageHandoff {
public:
    static constexpr auto frame_interval = std::chrono::milliseconds(32);

    // wake_presenter runs on the planner thread when a page is handed over and the
    // one before has been taken (a presenter that has not taken it is awake anyway).
    explicit PageHandoff(std::function<void()> wake_presenter);

    // Planner thread: the page or palette of `runtime` has changed.
    void page_changed(const Runtime& runtime);
    // Planner thread: the planner waits; what it has drawn since the last page handed
    // over is finished.
    void planner_waits();

    // Main thread: swaps the newest page handed over into `page`; false when none came
    // since the last take. `page` may be empty: the handoff then makes a page of its
    // own for the next hand-over.
    bool take(std::unique_ptr<PageImage>& page);
    bool page_waiting() const;

private:
    using Clock = std::chrono::steady_clock;
    void hand_over();

    std::function<void()> wake_presenter_;

    // The planner thread's own: whether the page changed since the last hand-over,
    // and when the first of those changes came, by the clock and by the planner
    // thread's processor time.
    bool changed_ = false;
    const Runtime* changed_page_of_ = nullptr;
    Clock::time_point first_change_at_;
    std::chrono::nanoseconds first_change_working_{};

    mutable std::mutex mutex_;
    std::unique_ptr<PageImage> handed_;  // none before the first hand-over
    bool page_waiting_ = false;
};

}  // namespace platform::window
