// Measures what a big folder costs a typed name: a save under a new name (the lookup
// that finds neither the exact name nor one of another case, so the folder's short
// names are worked out, then the file made and written) and a listing of every entry.
// Each runs in a folder of names that share their first 8 characters
// ("palette-00000.col", ...) beside the floor of the same work in a folder of as many
// names that differ in their first 5 ("00000-palette.col", ...).
//   tintarium_names_bench [COUNT...]   (default 1000 10000 20000)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/listing.h"
#include "platform/record_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder of `count` empty files named by `name_of`, removed at the end.
class Folder {
public:
    template <typename NameOf>
    Folder(int count, NameOf&& name_of) {
        char pattern[] = "/tmp/tintarium-names-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::exit(1);
        path_ = pattern;
        for (int i = 0; i < count; ++i) {
            const int fd = ::open((path_ + "/" + name_of(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) std::exit(1);
            ::close(fd);
        }
    }
    ~Folder() { fs::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The median time of the work in ms: repeated until a second has passed (at least once,
// at most 21 times), so that the slow cases still finish.
template <typename Work>
double median_ms(Work&& work) {
    std::vector<double> times;
    const auto begin = Clock::now();
    while (times.empty() || (times.size() < 21 && Clock::now() - begin < std::chrono::seconds(1))) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A save under a name the folder does not hold: the 14 records of the colour file, then
// the file is removed so that the next save is new again.
void save_new_name() {
    platform::RecordFile file;
    if (file.open("new.col") != 0) std::exit(1);
    platform::RecordFile::Bytes record{};
    for (int number = 2; number <= 15; ++number) file.put(number, record);
    file.close();
    unlink("new.col");
}

void list_every_entry() {
    if (platform::make_listing("c:").error != 0) std::exit(1);
}

struct Figures {
    double save_ms;
    double listing_ms;
};

Figures measure_in(const Folder& folder) {
    const fs::path saved = fs::current_path();
    fs::current_path(folder.path());
    const Figures figures{median_ms(save_new_name), median_ms(list_every_entry)};
    fs::current_path(saved);
    return figures;
}

std::string numbered(const char* format, int i) {
    char name[64];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 20000};

    std::printf("%7s  %-8s %18s %18s %7s\n", "names", "work", "shared start, ms", "differ early, ms", "ratio");
    for (const int count : counts) {
        Figures shared{}, early{};
        {
            const Folder folder(count, [](int i) { return numbered("palette-%05d.col", i); });
            shared = measure_in(folder);
        }
        {
            const Folder folder(count, [](int i) { return numbered("%05d-palette.col", i); });
            early = measure_in(folder);
        }
        std::printf("%7d  %-8s %18.2f %18.2f %7.2f\n", count, "save", shared.save_ms, early.save_ms,
                    shared.save_ms / early.save_ms);
        std::printf("%7d  %-8s %18.2f %18.2f %7.2f\n", count, "listing", shared.listing_ms, early.listing_ms,
                    shared.listing_ms / early.listing_ms);
        std::fflush(stdout);
    }
    return 0;
}
