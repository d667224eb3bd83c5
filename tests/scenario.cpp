/*
 * Drives the headless runner as a child process and reads back what it left in its output folder.
 * run_script makes a fresh temporary folder, writes the script into it, spawns the runner with
 * redirected standard streams and an optional file-size limit, and polls it until it exits or its
 * deadline passes. It then loads stderr, stdout and events.log into a Run, whose snap() later
 * parses one snapshot's .txt, .pal and .page files. Each Run and TempDir shares a FolderRemover
 * through keep_alive, so the folder is deleted only when the last copy of that handle is
 * destroyed.
 */
#include "tests/scenario.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Handed to posix_spawn so the runner starts with the same environment variables as the test
// process.
extern char** environ;

namespace scenario {

namespace fs = std::filesystem;

namespace {

// An absent or unreadable file gives an empty string, so callers treat missing output like empty
// output; binary mode keeps NUL and '\r' bytes as they are.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Drops one trailing '\r' per line so CRLF files read like LF ones; a final newline adds no empty
// last line, and empty text gives no lines at all.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Byte offsets of the characters of a UTF-8 line (one past the last one at the end).
std::vector<size_t> character_starts(const std::string& line) {
    // A byte starts a character unless its top two bits are 10 (a UTF-8 continuation byte): "a→b"
    // (61 E2 86 92 62) gives {0, 1, 4, 5}.
    std::vector<size_t> starts;
    for (size_t i = 0; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(line.size());
    return starts;
}

// Column is 1-based; a column below 1 or past the last character gives "", and length is clipped
// at the line's end. Example "a→b", column 2, length 5: characters 3, first 1, last min(3, 6) = 3,
// so substr(1, 4) is "→b".
std::string slice_characters(const std::string& line, int column, size_t length) {
    if (column < 1) return {};
    const std::vector<size_t> starts = character_starts(line);
    const size_t characters = starts.size() - 1;
    const size_t first = static_cast<size_t>(column - 1);
    if (first >= characters) return {};
    const size_t last = std::min(characters, first + length);
    return line.substr(starts[first], starts[last] - starts[first]);
}

struct FolderRemover {
    std::vector<fs::path> folders;
    // Runs when the last shared_ptr copy in a Run or TempDir goes; the error_code overload keeps a
    // failed removal from throwing out of the destructor.
    ~FolderRemover() {
        if (std::getenv("TINTARIUM_KEEP_SCENARIOS")) return;
        std::error_code ignored;
        for (const fs::path& folder : folders) fs::remove_all(folder, ignored);
    }
};

fs::path fresh_folder() {
    // mkdtemp replaces the six X's in place and creates the folder, so the string's buffer must be
    // writable, which data() gives.
    std::string pattern = (fs::temp_directory_path() / "tintarium-scenario-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

}  // namespace

std::string Snapshot::row(int row) const {
    // Rows are 1-based; 0 or a row past those loaded (fewer than 30 if name.txt was short) gives
    // "".
    if (row < 1 || row > static_cast<int>(text.size())) return {};
    return text[static_cast<size_t>(row - 1)];
}

std::string Snapshot::at(int row, int column, size_t length) const {
    return slice_characters(this->row(row), column, length);
}

std::string Snapshot::attr_at(int row, int column, size_t length) const {
    if (row < 1 || row > static_cast<int>(attrs.size())) return {};
    return slice_characters(attrs[static_cast<size_t>(row - 1)], column, length);
}

uint8_t Snapshot::pixel(int x, int y) const {
    if (x < 0 || x >= 640 || y < 0 || y >= 480) return 0;
    // The page is row-major, one byte per pixel, 640 wide: (3, 2) is index 1283. The size check
    // covers a short or missing .page file.
    const size_t index = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
    return index < page.size() ? page[index] : 0;
}

Snapshot Run::snap(const std::string& name) const {
    Snapshot snapshot;
    const fs::path base = fs::path(out_dir) / name;
    // Any file that is absent leaves its part of the snapshot empty: no rows, an all-zero palette,
    // an empty page.
    const std::vector<std::string> lines = split_lines(read_file(base.string() + ".txt"));
    // 30 text lines, an empty line, 30 attribute lines.
    for (size_t i = 0; i < lines.size() && i < 30; ++i) snapshot.text.push_back(lines[i]);
    // Index 30 is the blank separator line and is skipped; indices 31 to 60 are the attribute
    // rows.
    for (size_t i = 31; i < lines.size() && i < 61; ++i) snapshot.attrs.push_back(lines[i]);

    std::istringstream palette(read_file(base.string() + ".pal"));
    int attribute = 0;
    uint64_t value = 0;
    // Reads "attribute value" pairs until the first token that does not parse; attributes outside
    // 0..15 are ignored and each value keeps only its low 32 bits.
    while (palette >> attribute >> value)
        if (attribute >= 0 && attribute < 16) snapshot.palette[static_cast<size_t>(attribute)] = static_cast<uint32_t>(value);

    const std::string page = read_file(base.string() + ".page");
    snapshot.page.assign(page.begin(), page.end());
    return snapshot;
}

std::string Run::file(const std::string& name) const { return read_file(fs::path(out_dir) / name); }

bool Run::has_file(const std::string& name) const { return fs::exists(fs::path(out_dir) / name); }

TempDir make_temp_dir() {
    // Created before the folder, so if fresh_folder throws nothing is left to remove.
    auto remover = std::make_shared<FolderRemover>();
    const fs::path folder = fresh_folder();
    remover->folders.push_back(folder);
    return TempDir{folder.string(), remover};
}

Run run_script(const std::string& script, const Options& options) {
    auto remover = std::make_shared<FolderRemover>();
    const fs::path base = fresh_folder();
    remover->folders.push_back(base);
    const fs::path out = base / "out";
    // The runner's own files (snapshots, events.log) go into out, apart from the script and the
    // captured stdout and stderr beside it.
    fs::create_directory(out);
    const fs::path script_path = base / "script.txt";
    const fs::path error_path = base / "stderr.txt";
    const fs::path output_path = base / "stdout.txt";
    {
        // The inner scope closes and flushes the script file before the child is started and reads
        // it.
        std::ofstream file(script_path, std::ios::binary);
        file << script;
    }

    std::ostringstream clock;
    // Seventeen significant digits let any double clock round-trip exactly through its text form.
    clock.precision(17);
    clock << options.clock;
    std::vector<std::string> arguments = {TINTARIUM_SCRIPT, "--out", out.string(), "--clock", clock.str()};
    if (!options.cwd.empty()) {
        arguments.push_back("--cwd");
        arguments.push_back(options.cwd);
    }
    arguments.push_back(script_path.string());
    // argv points into the strings of arguments, which must stay alive and unchanged until
    // posix_spawn returns; the list ends with nullptr.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so a runner that reads it gets end of file instead of
    // waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Closes every other inherited descriptor, so the runner's first two opens get 3 and 4 as
    // scenario.h states.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A limit is inherited by the child: set for the spawn, then given back.
    rlimit own_limit{};
    // Only when a limit is asked for and the current one can be read; the soft limit is capped at
    // the hard limit, which setrlimit would otherwise refuse.
    const bool limited = options.file_size_limit > 0 && getrlimit(RLIMIT_FSIZE, &own_limit) == 0;
    if (limited) {
        rlimit child_limit = own_limit;
        child_limit.rlim_cur =
            std::min<rlim_t>(static_cast<rlim_t>(options.file_size_limit), own_limit.rlim_max);
        setrlimit(RLIMIT_FSIZE, &child_limit);
    }
    pid_t child = 0;
    // posix_spawn reports failure as a nonzero return value, not through errno.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's own limit is restored right after the spawn, so only the child keeps the lower
    // one.
    if (limited) setrlimit(RLIMIT_FSIZE, &own_limit);

    Run run;
    run.out_dir = out.string();
    run.script_path = script_path.string();
    run.keep_alive = remover;
    // With no child there is nothing to wait for; events stays empty and exit_status is -1.
    if (spawned != 0) {
        run.exit_status = -1;
        run.error_output = "cannot start " + arguments[0];
        return run;
    }

    // A hanging run is killed rather than hanging the test binary.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    int status = 0;
    for (;;) {
        // With WNOHANG, 0 means the child is still running; it is checked about every 2 ms, and a
        // negative result means waitpid itself failed.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0) {
            status = -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // The blocking waitpid after SIGKILL reaps the child so no zombie is left behind.
            waitpid(child, &status, 0);
            run.error_output = "killed after " + std::to_string(options.timeout_seconds) + " s\n";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal (a crash or the kill above) is not WIFEXITED and so reports -1.
    run.exit_status = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    // Appended, so a "killed after" message stays ahead of the runner's own stderr.
    run.error_output += read_file(error_path);
    run.standard_output = read_file(output_path);
    run.events = split_lines(read_file(out / "events.log"));
    return run;
}

std::string dump_events(const Run& run) {
    std::string text = run.error_output;
    for (const std::string& event : run.events) text += event + "\n";
    return text;
}

std::vector<std::string> errors_of(const Run& run) {
    std::vector<std::string> errors;
    for (const std::string& event : run.events)
        if (event.rfind("error ", 0) == 0) errors.push_back(event);
    return errors;
}

std::string first_difference(const Snapshot& a, const Snapshot& b) {
    // Only two full 640 x 480 pages are compared; the scan goes row by row, so the topmost and
    // then leftmost difference is reported.
    if (a.page.size() != 640u * 480 || b.page.size() != 640u * 480) return "a page is missing";
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                       std::to_string(a.pixel(x, y)) + " then " + std::to_string(b.pixel(x, y));
    return "";
}

std::string repeat(const std::string& keys, int times) {
    std::string text;
    // A count of zero or less gives "".
    for (int i = 0; i < times; ++i) text += keys;
    return text;
}

}  // namespace scenario
