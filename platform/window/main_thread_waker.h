#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform::window {

// How the other threads (the planner's, the audio's) wake the main thread out of its
// wait for window events: with an SDL event of a type of its own, which on X11 SDL
// sends to the window over a connection of its own. Wake-ups go out only between
// open() and close(); close() waits for one on its way and lets none through after it,
// so that none reaches SDL while it quits or a window that is being destroyed.
class MainThreadWaker {
public:
    // Main thread, once SDL's video has started.
    void open();
    // Main thread, before the window is destroyed and before SDL quits.
    void close();
    // Main thread, once the connection to the display is lost: lets no wake-up through
    // from now on, without waiting for one on its way, which the lost connection may
    // hold for good.
    void abandon() { abandoned_.store(true); }
    // Any thread. Whatever the wake-up announces must be in place before this call:
    // the main thread may look for it as soon as the event is pushed.
    void wake();

private:
    std::mutex mutex_;
    uint32_t event_type_ = 0;  // 0 while closed
    std::atomic<bool> abandoned_{false};
};

}  // namespace platform::window
