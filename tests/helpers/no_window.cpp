// libno_window.so, preloaded into the window program: SDL_CreateWindow fails, as it
// does when the display refuses a window, with the error "refused by the test".

#include <SDL.h>

extern "C" SDL_Window* SDL_CreateWindow(const char*, int, int, int, int, Uint32) {
    SDL_SetError("refused by the test");
    return nullptr;
}
