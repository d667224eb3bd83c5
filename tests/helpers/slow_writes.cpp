// libslow_writes.so, preloaded into the window program, stands in for a slow disk: the
// program's writes to regular files (pwrite(), with which the colour file is written)
// are held up.
//
//   SLOW_WRITES_MS=N  each write sleeps N ms before it is made, as on a file system that
//       sends every record through.
//   SLOW_WRITES_GATE_DIR=DIR  the first write, once made, holds its thread: the library
//       makes DIR/held and holds it until the test makes DIR/release. Whatever the test
//       does meanwhile comes between the save's first record and its second.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void hold(long milliseconds) {
    if (milliseconds <= 0) return;
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

bool regular_file(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The test's own steps take their time on a loaded machine: the hold ends without the
// release only after a limit that catches a test that never sends it.
constexpr long release_limit_ms = 60000;
constexpr long release_check_ms = 2;

void hold_until_released(const std::string& folder) {
    const std::string release = folder + "/release";
    if (FILE* held = std::fopen((folder + "/held").c_str(), "w")) std::fclose(held);
    for (long waited = 0; waited < release_limit_ms && !file_exists(release); waited += release_check_ms) {
        hold(release_check_ms);
    }
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
    static const auto next =
        reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pwrite"));
    static const char* const delay = std::getenv("SLOW_WRITES_MS");
    static const char* const gate = std::getenv("SLOW_WRITES_GATE_DIR");
    static std::atomic<bool> gate_passed{false};
    if (!regular_file(fd)) return next(fd, data, count, offset);
    if (delay != nullptr) hold(std::strtol(delay, nullptr, 10));
    const ssize_t result = next(fd, data, count, offset);
    const int write_errno = errno;
    if (gate != nullptr && !gate_passed.exchange(true)) hold_until_released(gate);
    errno = write_errno;
    return result;
}
