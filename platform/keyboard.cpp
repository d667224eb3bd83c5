/*
 * Front-end threads call press() while the planner thread calls take(), take_trapped() and wait();
 * every member touches the ring and the trap table only under the one mutex. press() and
 * stop_waits() notify the condition after releasing the lock. wait() re-checks its end conditions
 * under the lock. waits_stopped_ is set once and never cleared, so every later wait ends at once.
 */
#include "platform/keyboard.h"

#include <climits>

namespace platform {

namespace key {

// The code is two characters, character 0 and then the scan character, so its size is always 2.
std::string extended(char scan) { return std::string(1, '\0') + scan; }

// F1..F10 have the scan codes 0x3B..0x44 (";" to "D"); F11 and F12 came later, at 0x85
// and 0x86. Any other number gives the empty text, which no key press carries.
std::string function(int number) {
    if (number >= 1 && number <= 10) return extended(static_cast<char>(0x3B + number - 1));
    if (number == 11 || number == 12) return extended(static_cast<char>(0x85 + number - 11));
    return {};
}

}  // namespace key

void Keyboard::press(const KeyPress& press) {
    {
        std::lock_guard lock(mutex_);
        const int number = press.function_key;
        // A press is counted only when its trap is both on and bound; a function key failing
        // either test falls through to the ring like any other key.
        if (number >= 1 && number <= trap_keys && traps_[number].on && traps_[number].bound) {
            // A key storm cannot overflow the count.
            if (traps_[number].count < INT_MAX) ++traps_[number].count;
        } else {
            std::string code = press.code;
            // A function key reported without a code gets its extended code, so F11 enters the
            // ring as character 0 followed by 0x85.
            if (code.empty() && number >= 1 && number <= trap_keys) code = key::function(number);
            // A key with no code, or one that finds 16 codes already waiting, is dropped and no
            // waiter is woken.
            if (code.empty() || ring_.size() >= ring_size) return;
            ring_.push_back(std::move(code));
        }
    }
    // Notifying after the lock is released lets the woken thread take the mutex without blocking
    // on it at once.
    changed_.notify_all();
}

std::optional<std::string> Keyboard::take() {
    std::lock_guard lock(mutex_);
    if (ring_.empty()) return std::nullopt;
    std::string code = std::move(ring_.front());
    ring_.pop_front();
    return code;
}

void Keyboard::drop_typed() {
    std::lock_guard lock(mutex_);
    ring_.clear();
}

// Keys outside 1..12 are ignored, which keeps every index into traps_ within its 13 slots, slot 0
// unused.
void Keyboard::set_trap_on(int key, bool on) {
    if (key < 1 || key > trap_keys) return;
    std::lock_guard lock(mutex_);
    traps_[key].on = on;
    traps_[key].count = 0;
}

void Keyboard::set_trap_bound(int key) {
    if (key < 1 || key > trap_keys) return;
    std::lock_guard lock(mutex_);
    traps_[key].bound = true;
    traps_[key].count = 0;
}

int Keyboard::take_trapped() {
    std::lock_guard lock(mutex_);
    // Keys are scanned from 1 upward, so while F1 has counted presses, F2..F12 are not served.
    for (int key = 1; key <= trap_keys; ++key) {
        if (traps_[key].count > 0) {
            --traps_[key].count;
            return key;
        }
    }
    return 0;
}

bool Keyboard::has_trapped() const {
    std::lock_guard lock(mutex_);
    for (int key = 1; key <= trap_keys; ++key)
        if (traps_[key].count > 0) return true;
    return false;
}

void Keyboard::wait(std::optional<std::chrono::steady_clock::time_point> deadline, KeyWaitEnds ends) {
    std::unique_lock lock(mutex_);
    // The condition variable checks this before sleeping and after each wake-up, under the lock,
    // so a press or stop made before the wait begins still ends it.
    const auto ended = [&] {
        if (waits_stopped_ || (ends.typed && !ring_.empty())) return true;
        if (ends.trapped)
            for (int key = 1; key <= trap_keys; ++key)
                if (traps_[key].count > 0) return true;
        return false;
    };
    // With a deadline, the wait returns when it passes even if nothing in `ends` has arrived; the
    // caller sees no difference and must check the ring or traps itself.
    if (deadline)
        changed_.wait_until(lock, *deadline, ended);
    else
        changed_.wait(lock, ended);
}

void Keyboard::stop_waits() {
    {
        std::lock_guard lock(mutex_);
        waits_stopped_ = true;
    }
    changed_.notify_all();
}

}  // namespace platform
