// The floor that the window measures stand beside: the least an SDL2 program does to
// start, show a 640 x 480 window, wait for events and end on a quit request. Without a
// display it ends with status 1 as soon as SDL has fallen back on a driver that shows
// nothing.

#include <SDL.h>

#include <cstdio>
#include <string_view>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
        std::fprintf(stderr, "minimal_window: no display\n");
        SDL_Quit();
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("minimal_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    if (window == nullptr) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_UpdateWindowSurface(window);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
