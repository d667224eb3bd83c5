/*
 * Keeps the printer page in progress as 60 blank-filled strings with a 0-based line and column,
 * and a queue of completed pages. Text, line ends and zone tabs move the cursor; next_line hands a
 * full page to the queue, complete_page a partial one, and take_page returns them oldest first.
 */
#include "platform/printer_page.h"

namespace platform {

void PrinterPage::next_line() {
    touched_ = true;
    column_ = 0;
    if (++line_ < lines) return;
    // The line beyond the 60th begins a fresh page.
    completed_.push_back(std::move(page_));
    page_.assign(lines, std::string(columns, ' '));
    line_ = 0;
    touched_ = false;
}

void PrinterPage::add_text(std::string_view text) {
    for (char c : text) {
        // The wrap happens before the next character, not after the 80th.
        if (column_ >= columns) next_line();
        page_[static_cast<size_t>(line_)][static_cast<size_t>(column_++)] = c;
        touched_ = true;
    }
}

void PrinterPage::line_end() { next_line(); }

void PrinterPage::comma_tab() {
    touched_ = true;
    // Zones begin at 0-based columns 0, 14, ..., 70; the last one is cut short at 80.
    constexpr int last_zone = (columns - 1) / zone_width * zone_width;
    // Column 20 gives (20/14+1)*14 = 28; last_zone is 79/14*14 = 70, so from column 70 on the next
    // zone would be 84 and the line ends.
    const int next_zone = (column_ / zone_width + 1) * zone_width;
    if (next_zone > last_zone) {
        next_line();
        return;
    }
    column_ = next_zone;
}

void PrinterPage::complete_page() {
    if (!touched_) return;
    completed_.push_back(std::move(page_));
    page_.assign(lines, std::string(columns, ' '));
    line_ = 0;
    column_ = 0;
    touched_ = false;
}

std::optional<std::vector<std::string>> PrinterPage::take_page() {
    if (completed_.empty()) return std::nullopt;
    std::vector<std::string> page = std::move(completed_.front());
    completed_.pop_front();
    return page;
}

}  // namespace platform
