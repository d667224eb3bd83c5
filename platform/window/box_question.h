#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/frontend.h"

namespace platform::window {

// The unhandled-error question, handed between the planner thread, which asks it and
// waits, and the main thread, which shows the box and hands the answer back. One
// question at a time. The question is in place before it is announced, and the answer
// before the planner is woken, so neither thread can wake to find nothing and sleep on.
class BoxQuestion {
public:
    // announce: run on the planner thread once a question is in place; it wakes the
    // main thread.
    explicit BoxQuestion(std::function<void()> announce) : announce_(std::move(announce)) {}

    // Planner thread: asks and waits for the answer; true for Yes.
    bool ask(const ErrorReport& report);
    // Main thread: the question that waits for its answer, if one does.
    std::optional<ErrorReport> waiting() const;
    // Main thread: answers the question that waits.
    void answer(bool yes);
    // Any thread: the question that waits, and every one from now on, is answered No.
    void refuse_all();

private:
    void set_answer(bool yes);

    std::function<void()> announce_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    const ErrorReport* report_ = nullptr;
    std::optional<bool> answer_;
    bool refused_ = false;
};

}  // namespace platform::window
