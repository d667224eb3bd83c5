// Tintarium in its window: the planner runs on a thread of its own, the main thread
// owns the window.

#include <unistd.h>

#include <chrono>
#include <climits>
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
#include "platform/window/termination_signals.h"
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

}  // namespace

int main() {
    // SIGINT, SIGTERM and SIGHUP are blocked before any thread exists, so that every thread
    // inherits the block: from here on none ends the process, and each waits until
    // the window's signal thread takes it as a request to close.
    platform::window::block_termination_signals();
    platform::window::WindowFrontend frontend;
    // The video starts while the main thread is the program's only one, and first: the
    // first frame waits for it.
    if (!frontend.start_video()) return 1;
    change_to_program_folder();
    platform::Runtime runtime(frontend);

    int exit_status = 0;
    // The planner starts before the window exists, so that the first frame already
    // shows its first screen.
    std::thread planner_thread([&] {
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
    const int status = window_shown ? exit_status : 1;
    // The planner has ended, and what it wrote to files went out with each write: a
    // printer thread held up inside the printing library holds nothing of it, and the
    // process ends without waiting for that thread.
    if (!frontend.finish_printing()) std::_Exit(status);
    return status;
}
