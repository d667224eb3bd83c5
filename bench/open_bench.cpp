// Measures what an open of a colour file costs, the look at every folder and link on the
// name's road included: RecordFile::open and close of a typical name, beside the floor of
// a plain open() and close() of the same host path in the same run. The names: an
// existing file two folders below the given folder, a new one there (made, then removed
// for the next round, the floor making and removing it alike), the existing one through
// a link beside the folder, and the existing one relative to the working folder.
//   tintarium_open_bench [FOLDER]   (default: a new folder in /tmp)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/record_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The median time of one call of the work in microseconds, over 21 rounds of 500 calls.
template <typename Work>
double median_us(Work&& work) {
    constexpr int rounds = 21, calls = 500;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int call = 0; call < calls; ++call) work();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void record_file_open(const std::string& name, bool made) {
    platform::RecordFile file;
    if (file.open(name) != 0) {
        std::fprintf(stderr, "cannot open %s\n", name.c_str());
        std::exit(1);
    }
    file.close();
    if (made) unlink(name.c_str());
}

void plain_open(const std::string& path, bool made) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (made ? O_CREAT | O_EXCL : 0), 0666);
    if (fd < 0) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    ::close(fd);
    if (made) unlink(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string base;
    bool made_base = false;
    if (argc > 1) {
        base = fs::absolute(argv[1]).string();
    } else {
        char pattern[] = "/tmp/tintarium-open-bench-XXXXXX";
        if (!mkdtemp(pattern)) return 1;
        base = pattern;
        made_base = true;
    }
    const std::string folder = base + "/tintarium-open-bench/colors";
    fs::create_directories(folder);
    std::ofstream(folder + "/blues.003", std::ios::binary) << std::string(180, '\1');
    fs::remove(base + "/tintarium-open-bench/link.col");
    fs::create_symlink("colors/blues.003", base + "/tintarium-open-bench/link.col");

    struct Case {
        const char* label;
        std::string name;  // as given to the open
        bool made;
    };
    const std::vector<Case> cases = {
        {"existing", folder + "/blues.003", false},
        {"new", folder + "/new.col", true},
        {"link", base + "/tintarium-open-bench/link.col", false},
        {"relative", "blues.003", false},
    };
    const fs::path saved = fs::current_path();
    fs::current_path(folder);
    std::printf("%s (%zu parts)\n", folder.c_str(),
                static_cast<size_t>(std::count(folder.begin(), folder.end(), '/')));
    std::printf("%-9s %14s %14s %7s\n", "name", "RecordFile, us", "open(), us", "ratio");
    for (const Case& c : cases) {
        const double floor = median_us([&] { plain_open(c.name, c.made); });
        const double measured = median_us([&] { record_file_open(c.name, c.made); });
        std::printf("%-9s %14.2f %14.2f %7.2f\n", c.label, measured, floor, measured / floor);
    }
    fs::current_path(saved);
    fs::remove_all(made_base ? base : base + "/tintarium-open-bench");
    return 0;
}
