// libsignal_at_sdl_init.so, preloaded into the window program:
//   SIGNAL_AT_SDL_INIT=TERM|INT LD_PRELOAD=libsignal_at_sdl_init.so tintarium
//
// Sends the process SIGTERM or SIGINT as SDL_Init is called, before SDL does anything:
// the moment at which a signal from outside finds the window not started yet.
// The signal goes to the process, as kill(1) sends it, not to the calling thread.

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string_view>

extern "C" int SDL_Init(Uint32 flags) {
    static const auto next = reinterpret_cast<int (*)(Uint32)>(dlsym(RTLD_NEXT, "SDL_Init"));
    if (const char* name = std::getenv("SIGNAL_AT_SDL_INIT")) {
        kill(getpid(), std::string_view(name) == "INT" ? SIGINT : SIGTERM);
    }
    return next(flags);
}
