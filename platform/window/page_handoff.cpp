#include "platform/window/page_handoff.h"

#include <ctime>

#include "platform/runtime.h"

namespace platform::window {
namespace {

// Processor time of the calling thread.
std::chrono::nanoseconds thread_working_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

PageHandoff::PageHandoff(std::function<void()> wake_presenter)
    : wake_presenter_(std::move(wake_presenter)) {}

void PageHandoff::page_changed(const Runtime& runtime) {
    const auto now = Clock::now();
    changed_page_of_ = &runtime;
    if (!changed_) {
        changed_ = true;
        first_change_at_ = now;
        first_change_working_ = thread_working_time();
        return;
    }
    // A drawing shows its progress once it has taken a frame interval. The planner
    // must also have worked for half of it: a planner thread that the system merely
    // held back for a while would otherwise show a half-drawn page just before the
    // finished one.
    if (now - first_change_at_ >= frame_interval &&
        thread_working_time() - first_change_working_ >= frame_interval / 2) {
        hand_over();
    }
}

void PageHandoff::planner_waits() {
    if (changed_) hand_over();
}

void PageHandoff::hand_over() {
    changed_ = false;
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        if (!handed_) {
            // A page to copy into is made when the first is handed over, and again
            // whenever the presenter took one in exchange for none. It is made outside
            // the lock, so that a presenter meanwhile does not wait for the memory;
            // without a page there is none waiting, so the presenter takes nothing.
            lock.unlock();
            auto made = std::make_unique<PageImage>();
            lock.lock();
            handed_ = std::move(made);
        }
        // The copy is made under the lock: a presenter taking the page meanwhile
        // waits for it (a few hundredths of a millisecond) rather than the handoff
        // holding a third page.
        changed_page_of_->copy_page(*handed_);
        wake = !page_waiting_;
        page_waiting_ = true;
    }
    if (wake) wake_presenter_();
}

bool PageHandoff::take(std::unique_ptr<PageImage>& page) {
    std::lock_guard lock(mutex_);
    if (!page_waiting_) return false;
    std::swap(page, handed_);
    page_waiting_ = false;
    return true;
}

bool PageHandoff::page_waiting() const {
    std::lock_guard lock(mutex_);
    return page_waiting_;
}

}  // namespace platform::window
