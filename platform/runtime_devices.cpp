// The runtime's devices: the colour file (file number 1), the directory listing and the
// printer page. Each operation does its work, records its error and ends at the step
// boundary.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/listing.h"
#include "platform/printer_page.h"
#include "platform/record_file.h"
#include "platform/runtime.h"

namespace platform {

namespace {

constexpr int bad_record_number = 63;
constexpr double printer_idle_seconds = 10;
constexpr double seconds_per_day = 86400;

// Record numbers as the file takes them: rounded half to even, 1 up to the largest
// 32-bit number; 0 for anything else (which the file refuses).
int64_t record_number(double number) {
    const double rounded = round_half_even(number);
    if (!(rounded >= 1 && rounded <= 2147483647.0)) return 0;
    return static_cast<int64_t>(rounded);
}

// Hands every completed printer page to the front end, which sends it on.
void hand_over_pages(PrinterPage& printer, Frontend& frontend) {
    while (auto page = printer.take_page()) frontend.print_page(*page);
}

}  // namespace

// ---- The colour file

void Runtime::open_file(std::string_view name, Where where) {
    if (!file_) file_ = std::make_unique<RecordFile>();
    if (const int failure = file_->open(name)) fail(failure, where);
    boundary();
}

void Runtime::close_file(Where) {
    if (file_) file_->close();
    boundary();
}

void Runtime::get_record(double number, Record& record, Where where) {
    int failure = error::bad_file_name_or_number;
    if (file_ && file_->is_open()) {
        const int64_t n = record_number(number);
        // A failed read leaves the record buffer as it was.
        failure = n ? file_->get(n, record) : bad_record_number;
    }
    if (failure) fail(failure, where);
    boundary();
}

void Runtime::put_record(double number, const Record& record, Where where) {
    int failure = error::bad_file_name_or_number;
    if (file_ && file_->is_open()) {
        const int64_t n = record_number(number);
        failure = n ? file_->put(n, record) : bad_record_number;
    }
    if (failure) fail(failure, where);
    boundary();
}

// ---- The directory listing

void Runtime::files_listing(std::string_view path, Where where) {
    const Listing listing = make_listing(path);
    if (listing.error == error::illegal_function_call) {
        fail(listing.error, where);
        boundary();
        return;
    }
    // The whole listing is one step, printed under one hold of the page lock (a
    // presenter sees it whole or not at all).
    {
        std::lock_guard lock(page_mutex_);
        screen_.print_text(listing.current_folder);
        screen_.print_line_end();
        if (!listing.error) {
            for (const std::string& item : listing.items) {
                screen_.print_make_fit(item);
                screen_.print_text(item);
            }
            screen_.print_line_end();
            screen_.print_text(listing.free_bytes);
            screen_.print_line_end();
        }
    }
    frontend_.page_changed(*this);
    if (listing.error) fail(listing.error, where);
    boundary();
}

// ---- The printer page

void Runtime::lprint_string(std::string_view text, Where) {
    if (!printer_) printer_ = std::make_unique<PrinterPage>();
    printer_->add_text(text);
    last_printed_at_ = frontend_.clock_seconds();
    hand_over_pages(*printer_, frontend_);
    boundary();
}

void Runtime::lprint_make_fit(std::string_view, Where) {
    // The printer line is as wide as the page, so an item is never moved.
    boundary();
}

void Runtime::lprint_line_end(Where) {
    if (!printer_) printer_ = std::make_unique<PrinterPage>();
    printer_->line_end();
    last_printed_at_ = frontend_.clock_seconds();
    hand_over_pages(*printer_, frontend_);
    boundary();
}

void Runtime::print_comma_tab(Where) {
    if (!printer_) printer_ = std::make_unique<PrinterPage>();
    printer_->comma_tab();
    last_printed_at_ = frontend_.clock_seconds();
    hand_over_pages(*printer_, frontend_);
    boundary();
}

void Runtime::flush_printer() {
    if (!printer_) return;
    printer_->complete_page();
    hand_over_pages(*printer_, frontend_);
}

std::optional<double> Runtime::printer_page_due_in() {
    if (!printer_ || !printer_->holds_text() || last_printed_at_ < 0) return std::nullopt;
    double elapsed = frontend_.clock_seconds() - last_printed_at_;
    if (elapsed < 0) elapsed += seconds_per_day;  // the clock passed midnight
    return std::max(0.0, printer_idle_seconds - elapsed);
}

void Runtime::check_printer_idle() {
    if (const auto due_in = printer_page_due_in(); due_in && *due_in <= 0) flush_printer();
}

}  // namespace platform
