#pragma once

// Runs the real planner on the headless runtime (tintarium-script) with a key script
// and reads back what it left in its output folder: snapshots, events and printed pages.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scenario {

// One {SNAP name} of a run: the text and attributes read back from the page, the
// palette and the raw page.
struct Snapshot {
    std::vector<std::string> text;     // 30 lines read back (UTF-8), from name.txt
    std::vector<std::string> attrs;    // 30 attribute lines, from name.txt
    std::array<uint32_t, 16> palette{};  // from name.pal
    std::vector<uint8_t> page;         // 307200 bytes, from name.page

    std::string row(int row) const;  // text row 1..30 (UTF-8 line); empty when out of range
    // The characters of columns column .. column+length-1 of a text row, 1-based. Counted
    // in characters, so rows holding arrows or other non-ASCII glyphs slice correctly.
    std::string at(int row, int column, size_t length) const;
    // The attribute digits of a row's cells, sliced like at().
    std::string attr_at(int row, int column, size_t length) const;
    uint8_t pixel(int x, int y) const;  // 0 when off the page or the page is missing
};

struct Options {
    std::string cwd;        // --cwd; empty: the test's working directory
    double clock = 43200;   // --clock
    int timeout_seconds = 120;  // a run that takes longer is killed (exit_status -1)
    // Above 0: the run's file-size limit in bytes (RLIMIT_FSIZE), which every file it
    // writes is held to, events.log and snapshots included.
    long long file_size_limit = 0;
};

struct Run {
    int exit_status = 0;                 // -1 when it crashed or was killed
    std::string out_dir;                 // a fresh temporary folder
    std::vector<std::string> events;     // lines of events.log
    std::string error_output;            // what the runner wrote to stderr
    std::string standard_output;         // what it wrote to stdout, a file of the run
    std::string script_path;             // the script file that it read

    Snapshot snap(const std::string& name) const;     // loads name.txt/.pal/.page
    std::string file(const std::string& name) const;  // any file of out_dir as bytes ("" if missing)
    bool has_file(const std::string& name) const;

    // Removes the temporary folders with the last copy of the run, unless the
    // environment variable TINTARIUM_KEEP_SCENARIOS is set.
    std::shared_ptr<void> keep_alive;
};

// Runs tintarium-script on the script text (written to a temporary file), never
// through a shell. The runner starts with no open file but its standard input
// (/dev/null), output and error output (files of the run), so the first files it opens
// are the script (file descriptor 3) and events.log (4).
Run run_script(const std::string& script, const Options& options = {});

// A fresh empty temporary folder, removed when the returned handle's last copy goes
// (for --cwd folders of tests).
struct TempDir {
    std::string path;
    std::shared_ptr<void> keep_alive;
};
TempDir make_temp_dir();

// ---- Helpers of the scenario tests

// The runner's error output and every event of a run, one a line: the message of a
// failed check.
std::string dump_events(const Run& run);

// The events of a run that report an error ("error N message ...").
std::vector<std::string> errors_of(const Run& run);

// Where the pixels of two snapshots first differ, or "" when they are the same.
std::string first_difference(const Snapshot& a, const Snapshot& b);

// A key (or keys) of a script pressed the given number of times.
std::string repeat(const std::string& keys, int times);

}  // namespace scenario
