#include "platform/window/main_thread_waker.h"

#include <SDL.h>

namespace platform::window {

void MainThreadWaker::open() {
    const uint32_t type = SDL_RegisterEvents(1);
    std::lock_guard lock(mutex_);
    event_type_ = type == static_cast<uint32_t>(-1) ? 0 : type;
}

void MainThreadWaker::close() {
    std::lock_guard lock(mutex_);
    event_type_ = 0;
}

void MainThreadWaker::wake() {
    if (abandoned_.load()) return;
    // The push is made under the lock, so close() cannot return while it is under way.
    std::lock_guard lock(mutex_);
    if (event_type_ == 0) return;
    SDL_Event event{};
    event.type = event_type_;
    SDL_PushEvent(&event);
}

}  // namespace platform::window
