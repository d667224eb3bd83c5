/*
 * Hands the error question between threads under one mutex and condition variable. ask() stores
 * the report, clears the answer, announces without the lock held, and then sleeps until answer_
 * holds a value. answer() and refuse_all() set that value, and waiting() shows the report until it
 * is set.
 */
#include "platform/window/box_question.h"

namespace platform::window {

bool BoxQuestion::ask(const ErrorReport& report) {
    std::unique_lock lock(mutex_);
    if (refused_) return false;
    report_ = &report;
    answer_.reset();
    lock.unlock();
    announce_();
    lock.lock();
    // The predicate guards against spurious wakeups and against an answer set before the wait
    // began.
    answered_.wait(lock, [this] { return answer_.has_value(); });
    const bool yes = *answer_;
    report_ = nullptr;
    answer_.reset();
    return yes;
}

std::optional<ErrorReport> BoxQuestion::waiting() const {
    std::lock_guard lock(mutex_);
    if (report_ == nullptr || answer_) return std::nullopt;
    return *report_;
}

void BoxQuestion::answer(bool yes) { set_answer(yes); }

void BoxQuestion::refuse_all() {
    {
        std::lock_guard lock(mutex_);
        refused_ = true;
    }
    set_answer(false);
}

void BoxQuestion::set_answer(bool yes) {
    {
        std::lock_guard lock(mutex_);
        if (report_ != nullptr && !answer_) answer_ = yes;
    }
    answered_.notify_all();
}

}  // namespace platform::window
