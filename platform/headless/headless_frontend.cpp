/*
 * Drives the runtime from a parsed key script without a window: each wait for input takes the
 * script's next items in order until a key, a started {WAIT} or {CLOSE} ends that wait. A virtual
 * clock moves by poll_seconds on every wait and timer poll, so a {WAIT} lasts a count of polls.
 * Error boxes take only a {YES} or {NO} that is the very next item. Events, printed pages and
 * snapshots are written as files in the output folder.
 */
#include "platform/headless/headless_frontend.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/errors.h"
#include "platform/png_writer.h"
#include "platform/printer_render.h"
#include "platform/runtime.h"
#include "platform/text_readback.h"

namespace platform::headless {

namespace {

// Truncates any earlier file of that name; the stream state after close() catches a failed open,
// write or flush alike, and a failure is both printed and returned.
bool write_bytes(const std::string& path, const char* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::cerr << "tintarium-script: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

bool write_text(const std::string& path, const std::string& text) {
    return write_bytes(path, text.data(), text.size());
}

}  // namespace

// out_path() in the initializer list reads out_dir_, which is already set only because out_dir_ is
// declared before events_; a non-finite clock_start becomes 0.
HeadlessFrontend::HeadlessFrontend(std::vector<ScriptItem> items, std::string out_dir, double clock_start)
    : items_(std::move(items)),
      out_dir_(std::move(out_dir)),
      clock_(std::isfinite(clock_start) ? clock_start : 0),
      events_(out_path("events.log"), std::ios::binary | std::ios::trunc) {
    if (!events_) std::cerr << "tintarium-script: cannot write " << out_path("events.log") << "\n";
}

std::string HeadlessFrontend::out_path(const std::string& file_name) const {
    return (std::filesystem::path(out_dir_) / file_name).string();
}

void HeadlessFrontend::wait_for_input(Runtime& runtime, const PlannerWait&) {
    advance_clock();
    // While a {WAIT} runs, each wait returns at once until the clock reaches its end: {WAIT 0.5}
    // started at 10.0 sets the end to 10.5, so about 500 polls of 0.001 pass before the next item.
    if (wait_until_ >= 0) {
        if (clock_ < wait_until_) return;
        wait_until_ = -1;
    }
    while (next_ < items_.size()) {
        const ScriptItem& item = items_[next_++];
        switch (item.kind) {
            case ScriptItem::Kind::key:
                runtime.keyboard().press(item.key);
                return;
            case ScriptItem::Kind::snap:
                write_snapshot(item.name, runtime.copy_page());
                continue;
            case ScriptItem::Kind::wait:
                // A zero wait costs no poll and is passed over like an item that does nothing.
                if (item.seconds <= 0) continue;
                wait_until_ = clock_ + item.seconds;
                return;
            case ScriptItem::Kind::yes:
            case ScriptItem::Kind::no:
                // Only an unhandled-error box takes an answer; one met here is skipped.
                continue;
            case ScriptItem::Kind::close:
                runtime.request_close();
                return;
        }
    }
    // The script has run out while the planner waits: the run is over.
    throw ProgramEnded{0};
}

void HeadlessFrontend::timer_polled(Runtime&) { advance_clock(); }

double HeadlessFrontend::clock_seconds() {
    // Folds the virtual clock into one day: 90000.5 gives 3600.5, and since fmod keeps the sign,
    // -10 becomes 86390.
    double seconds = std::fmod(clock_, 86400.0);
    if (seconds < 0) seconds += 86400.0;
    return seconds;
}

bool HeadlessFrontend::ask_continue(const ErrorReport& report) {
    const std::string line = "error " + std::to_string(report.number) + " " + report.message + " box";
    // Any other next item leaves the box unanswered: the box is logged, explained on stderr, and
    // the run ends with unanswered_box_status.
    if (next_ < items_.size()) {
        const ScriptItem::Kind kind = items_[next_].kind;
        if (kind == ScriptItem::Kind::yes || kind == ScriptItem::Kind::no) {
            ++next_;
            const bool yes = kind == ScriptItem::Kind::yes;
            log_event(line + (yes ? " yes" : " no"));
            return yes;
        }
    }
    log_event(line);
    std::cerr << "tintarium-script: " << report.title << " at " << report.where << ": " << report.message
              << " (no {YES} or {NO} in the script to answer it)\n";
    throw ProgramEnded{unanswered_box_status};
}

void HeadlessFrontend::error_handled(int number) {
    log_event("error " + std::to_string(number) + " " + error_message(number) + " handled");
}

void HeadlessFrontend::beep() { log_event("beep"); }

void HeadlessFrontend::print_page(const std::vector<std::string>& lines) {
    // Pages are numbered from 1 in print order; each is written as text, one line per row, and as
    // a rendered PNG.
    const std::string number = std::to_string(++pages_printed_);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    write_text(out_path("print-" + number + ".txt"), text);
    if (!write_png(out_path("print-" + number + ".png"), render_printer_page(lines)))
        std::cerr << "tintarium-script: cannot write " << out_path("print-" + number + ".png") << "\n";
    log_event("print page " + number);
}

void HeadlessFrontend::log_event(const std::string& line) {
    events_ << line << '\n';
    // Flushed per line so the file already holds every event logged so far if the process ends
    // abruptly.
    events_.flush();
}

void HeadlessFrontend::write_snapshot(const std::string& name, const PageImage& page) {
    write_text(out_path(name + ".txt"), page_text_snapshot(read_page_text(page)));
    std::string palette;
    // One line per attribute, holding its number and its palette value.
    for (int attribute = 0; attribute < attribute_count; ++attribute)
        palette += std::to_string(attribute) + " " + std::to_string(page.palette[static_cast<size_t>(attribute)]) + "\n";
    write_text(out_path(name + ".pal"), palette);
    // The .page file is the raw pixel bytes with no header.
    write_bytes(out_path(name + ".page"), reinterpret_cast<const char*>(page.pixels.data()), page.pixels.size());
    if (!write_png(out_path(name + ".png"), render_page(page)))
        std::cerr << "tintarium-script: cannot write " << out_path(name + ".png") << "\n";
}

}  // namespace platform::headless
