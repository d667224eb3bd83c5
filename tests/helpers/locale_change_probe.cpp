// liblocale_change_probe.so, preloaded into the window program:
//   LD_PRELOAD=liblocale_change_probe.so tintarium
//
// Says on stderr, each time the process's locale is set, how many threads the process
// has then: "locale_change_probe: locale set, threads: N". Setting the locale is not
// safe while another thread formats or reads numbers.

#include <dirent.h>
#include <dlfcn.h>

#include <clocale>
#include <cstdio>

namespace {

using SetLocale = char* (*)(int, const char*);

int thread_count() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] != '.') ++count;
    }
    closedir(tasks);
    return count;
}

}  // namespace

extern "C" char* setlocale(int category, const char* locale) {
    static const auto next = reinterpret_cast<SetLocale>(dlsym(RTLD_NEXT, "setlocale"));
    // A null locale only asks which one is set.
    if (locale != nullptr) std::fprintf(stderr, "locale_change_probe: locale set, threads: %d\n", thread_count());
    return next(category, locale);
}
