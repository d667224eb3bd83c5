// Tintarium in its window: the planner runs on a thread of its own, the main thread
// owns the window.

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "planner/planner.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/window/window_frontend.h"

namespace {

// File names typed by the user resolve against the program's own folder.
void change_to_program_folder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    path[length] = '\0';
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(path).parent_path(), error);
    if (error) std::fprintf(stderr, "tintarium: cannot change to the program's folder: %s\n", error.message().c_str());
}

// Starts a thread that never takes SIGINT or SIGTERM, nor do the threads it starts:
// those signals go to the main thread, whose wait for window events they end (SDL
// turns them into a close request there). Taken by another thread, one would leave
// the main thread asleep.
template <typename Function>
std::thread thread_without_termination_signals(Function function) {
    sigset_t termination;
    sigset_t before;
    sigemptyset(&termination);
    sigaddset(&termination, SIGINT);
    sigaddset(&termination, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &termination, &before);
    std::thread thread(std::move(function));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}

}  // namespace

int main() {
    platform::window::WindowFrontend frontend;
    // The video starts while the main thread is the program's only one, and first: the
    // first frame waits for it.
    if (!frontend.start_video()) return 1;
    change_to_program_folder();
    platform::Runtime runtime(frontend);

    int exit_status = 0;
    // The planner starts before the window exists, so that the first frame already
    // shows its first screen.
    std::thread planner_thread = thread_without_termination_signals([&] {
        try {
            planner::Planner(runtime).run();
        } catch (const platform::ProgramEnded& ended) {
            exit_status = ended.exit_status;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tintarium: %s\n", error.what());
            exit_status = 1;
        }
        // A printer page that holds text goes out at the end of the run.
        try {
            runtime.flush_printer();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tintarium: printing at the end: %s\n", error.what());
        }
        frontend.planner_finished();
    });

    const bool window_shown = frontend.run(runtime);
    if (!window_shown) {
        // Without a window the planner is asked to end at its next step boundary.
        runtime.request_close();
        if (!frontend.wait_planner_finished(std::chrono::seconds(5))) std::_Exit(1);
    }
    planner_thread.join();
    return window_shown ? exit_status : 1;
}
