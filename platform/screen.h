#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
    // Error 5 for an attribute outside 0..15, or a value that is not finite, lies beyond
    // 32 bits, or has a bit outside the three six-bit levels (every negative value does).
    int set_palette_entry(double attribute, double value);
    int set_color(double attribute);  // also the turtle's drawing attribute until its next C
    void clear();
    int locate(double row, double column);

    // Text output at the cursor in the foreground attribute; each cell is filled whole and
    // every code prints its glyph. A character that fills column 80 holds the cursor
    // there: the next character or line end moves on by one row only. Moving on from
    // row 29 scrolls rows 1..29 up; row 30 stands apart and never scrolls, so moving on
    // from it comes back to its own column 1.
    void print_make_fit(std::string_view item);  // moves to the next row when the item does not fit
    void print_text(std::string_view text);
    void print_line_end();

    // Both corners included; coordinates rounded half to even and clipped to the page.
    // Error 6 for a coordinate outside the 16-bit range, 5 for an attribute outside 0..15.
    int draw_line(double x1, double y1, double x2, double y2, std::optional<double> attribute,
                  Shape shape);
    // Turtle commands C, B, N, M (a sign before x makes it relative), U, D, L, R, E, F, G,
    // H, P; either case, blanks and ";" ignored. An unknown command or bad number is
    // error 5 and ends the string; what the commands before it drew stays.
    int draw_string(std::string_view commands);

    // The planar image: width, height, then per pixel row the four bit planes of
    // (width + 7) / 8 bytes each, leftmost pixel in the high bit, two bytes a word, low
    // byte first. Error 5 for a corner off the page, an image too big for the buffer,
    // a bad header, or an image put past the page edge (nothing is drawn then).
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
    // Drawing on page coordinates that may lie off the page; only the part on it is drawn.
    void draw_segment(int x1, int y1, int x2, int y2, int attribute);
    void fill_rectangle(int x1, int y1, int x2, int y2, int attribute);
    void flood_fill(int x, int y, int attribute, int border);

    PageImage page_;
    int cursor_row_ = 1;
    int cursor_column_ = 1;
    int foreground_ = 15;
    // Set when a character filled column 80: the cursor stays there until the next
    // character or line end moves it, so that a full row gets no extra blank row.
    bool wrap_pending_ = false;
    // Turtle graphics keeps its point and drawing attribute from one call to the next.
    int turtle_x_ = 320;
    int turtle_y_ = 240;
    int turtle_attribute_ = 15;
    // Spans still to be filled; kept between fills so that a fill does not allocate.
    std::vector<int> fill_stack_;
};

}  // namespace platform
