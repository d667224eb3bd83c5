#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/page.h"

namespace platform {

enum class Shape { line, box, filled_box };

// The graphics page of the 16-colour mode with its text cursor and turtle state.
// Pure logic on the planner thread: every operation that can fail returns 0 or the
// error number, and an operation that fails changes nothing. The runtime wraps each
// call in its step boundary and in the lock that presenters copy the page under.
class Screen {
public:
    Screen();

    void set_mode_12();  // cleared page, default palette, cursor at 1,1, foreground 15
    void reset_palette();
    int set_palette_entry(double attribute, double value);
    int set_color(double attribute);
    void clear();
    int locate(double row, double column);

    // Text output at the cursor in the foreground attribute; each cell is filled whole.
    void print_make_fit(std::string_view item);  // moves to the next row when the item does not fit
    void print_text(std::string_view text);
    void print_line_end();

    // Both corners included; coordinates rounded half to even and clipped to the page.
    int draw_line(double x1, double y1, double x2, double y2, std::optional<double> attribute,
                  Shape shape);
    int draw_string(std::string_view commands);

    // The planar image: width, height, then per pixel row the four bit planes.
    int get_image(double x1, double y1, double x2, double y2, std::span<int16_t> buffer);
    int put_image(double x, double y, std::span<const int16_t> buffer);

    const PageImage& page() const { return page_; }
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    int foreground() const { return foreground_; }

private:
    void put_pixel(int x, int y, int attribute);
    void draw_glyph(int row, int column, unsigned char code);
    void next_row();
    void scroll_text();

    PageImage page_;
    int cursor_row_ = 1;
    int cursor_column_ = 1;
    int foreground_ = 15;
    // Turtle graphics keeps its point and drawing attribute from one call to the next.
    int turtle_x_ = 320;
    int turtle_y_ = 240;
    int turtle_attribute_ = 15;
};

}  // namespace platform
