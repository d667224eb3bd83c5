#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// One key press as a front end reports it: the key code (one character, or character 0
// and the scan character for an extended key) and, for F1..F12, the key's number.
struct KeyPress {
    std::string code;
    int function_key = 0;
};

// Key codes of the extended keys.
namespace key {
std::string extended(char scan);
std::string function(int number);  // F1..F12: character 0 and the key's scan character
}  // namespace key

// What ends a wait for keys, besides stop_waits(): a key typed into the ring, and counted
// function-key presses. A wait for the timer's next step leaves typed keys waiting in
// the ring, and a wait whose planner cannot run a handler yet leaves presses counted.
struct KeyWaitEnds {
    bool typed = true;
    bool trapped = true;
};

// The key ring of 16 and the function-key trap counts. Front ends press keys from
// their own thread; the planner thread takes them. Small lock, condition for waits.
class Keyboard {
public:
    static constexpr size_t ring_size = 16;
    static constexpr int trap_keys = 12;

    // A function key whose trap is on and bound is counted; any other key goes into
    // the ring, and a key that finds the ring full is dropped.
    void press(const KeyPress& press);
    std::optional<std::string> take();
    void drop_typed();  // empties the ring

    void set_trap_on(int key, bool on);     // switching drops the counted presses
    void set_trap_bound(int key);           // binding drops the counted presses
    // The lowest-numbered key with counted presses, one press taken off; 0 when none.
    int take_trapped();
    bool has_trapped() const;

    // Waits until something that `ends` names is there, waits are stopped, or the
    // deadline passes (without one, only the first two end the wait).
    void wait(std::optional<std::chrono::steady_clock::time_point> deadline, KeyWaitEnds ends = {});
    // Ends every wait from now on at once: the program is ending. A one-time wake-up
    // could reach the planner thread just before it starts to wait, and be missed.
    void stop_waits();

private:
    struct Trap {
        bool on = false;
        bool bound = false;
        int count = 0;
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> ring_;
    std::array<Trap, trap_keys + 1> traps_{};
    bool waits_stopped_ = false;
};

}  // namespace platform
