// tintarium-script [--out DIR] [--cwd DIR] [--clock SECONDS] SCRIPT
//
// Runs the planner from program start on the headless runtime, with the keys of SCRIPT
// and a virtual clock. Exit status 0 when the script has run out while the planner
// waits, or the program has ended; 3 when an unhandled-error box found no answer in the
// script; 2 for an unusable script or command line; 1 when the planner stopped on a
// failure of its own.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "planner/planner.h"
#include "platform/errors.h"
#include "platform/headless/headless_frontend.h"
#include "platform/headless/key_script.h"
#include "platform/runtime.h"

namespace {

constexpr int usage_status = 2;
constexpr int internal_failure_status = 1;

int usage(const std::string& problem) {
    std::cerr << "tintarium-script: " << problem << "\n"
              << "usage: tintarium-script [--out DIR] [--cwd DIR] [--clock SECONDS] SCRIPT\n";
    return usage_status;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string out_dir = ".";
    std::string cwd;
    double clock = 43200;
    std::string script_path;

    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--out" || argument == "--cwd" || argument == "--clock") {
            if (!has_value) return usage(argument + " needs a value");
            const std::string value = argv[++i];
            if (argument == "--out") {
                out_dir = value;
            } else if (argument == "--cwd") {
                cwd = value;
            } else {
                char* end = nullptr;
                clock = std::strtod(value.c_str(), &end);
                if (value.empty() || *end != '\0' || !std::isfinite(clock) || clock < 0 || clock >= 86400)
                    return usage("--clock takes seconds since midnight, 0 up to 86400");
            }
        } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
            return usage("unknown option " + argument);
        } else if (script_path.empty()) {
            script_path = argument;
        } else {
            return usage("one script only");
        }
    }
    if (script_path.empty()) return usage("no script given");

    // Paths given on the command line are taken from where the runner was started,
    // before --cwd moves the planner elsewhere.
    std::error_code error;
    const fs::path out_path = fs::absolute(out_dir, error);
    const fs::path script_file = fs::absolute(script_path, error);

    std::ifstream in(script_file, std::ios::binary);
    if (!in) return usage("cannot read the script " + script_path);
    std::ostringstream text;
    text << in.rdbuf();
    platform::headless::KeyScript script = platform::headless::parse_key_script(text.str());
    if (script.error) {
        std::cerr << script_path << ":" << script.error->line << ":" << script.error->column << ": "
                  << script.error->message << "\n";
        return usage_status;
    }

    fs::create_directories(out_path, error);
    if (!fs::is_directory(out_path)) return usage("cannot make the output folder " + out_dir);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0)
        return usage("cannot change to the folder " + cwd + ": " + std::strerror(errno));

    platform::headless::HeadlessFrontend frontend(std::move(script.items), out_path.string(), clock);
    int status = 0;
    {
        platform::Runtime runtime(frontend);
        try {
            planner::Planner planner(runtime);
            planner.run();
        } catch (const platform::ProgramEnded& ended) {
            status = ended.exit_status;
        } catch (const std::exception& failure) {
            std::cerr << "tintarium-script: the planner stopped: " << failure.what() << "\n";
            status = internal_failure_status;
        } catch (...) {
            std::cerr << "tintarium-script: the planner stopped on an unexpected exception\n";
            status = internal_failure_status;
        }
        // A printer page that holds text is sent at the end of the run.
        try {
            runtime.flush_printer();
        } catch (const platform::ProgramEnded&) {
        }
    }
    frontend.log_event("end");
    return status;
}
