#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The printer's page: 60 lines of 80 columns. Text goes onto the current line; a line
// that goes beyond the 60th completes the page and begins a fresh one. Completed pages
// wait here until the runtime takes them to the printer.
class PrinterPage {
public:
    static constexpr int columns = 80;
    static constexpr int lines = 60;
    static constexpr int zone_width = 14;

    // Adds text at the current column. A line that is full holds the column at 80 until
    // more text comes, which then starts the next line (as on the screen, text ending
    // exactly in column 80 makes no blank line).
    void add_text(std::string_view text);
    // Ends the current line: the next text begins the next line at column 1.
    void line_end();
    // Fills with blanks to the next print zone (columns 15, 29, 43, 57, 71); from
    // column 71 on, to column 1 of the next line.
    void comma_tab();

    // True when the page in progress holds text or ended lines.
    bool holds_text() const { return touched_; }
    int line() const { return line_ + 1; }      // 1..60
    int column() const { return column_ + 1; }  // 1..81 (81: the line is full)

    // Completes the page in progress when it holds anything.
    void complete_page();
    // The oldest completed page (60 strings of 80 characters), if any waits.
    std::optional<std::vector<std::string>> take_page();

private:
    void next_line();

    std::vector<std::string> page_ = std::vector<std::string>(lines, std::string(columns, ' '));
    std::deque<std::vector<std::string>> completed_;
    int line_ = 0;
    int column_ = 0;
    bool touched_ = false;
};

}  // namespace platform
