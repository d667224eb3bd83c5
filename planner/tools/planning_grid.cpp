#include <string_view>

#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

// The explanation page: greys on a grey background, its texts in attribute 2.
constexpr float explanation_background = 2039583;  // grey (31,31,31)
constexpr float explanation_text = 4144959;        // white
constexpr float grid_fine_line = 2631720;          // grey (40,40,40), every 8 and 16 pixels
constexpr float grid_medium_line = 1710618;        // grey (26,26,26), every 32 pixels and the left border
constexpr float grid_heavy_line = 197379;          // grey (3,3,3), every 64 pixels and the top border
constexpr float grid_background = 4144959;         // white

constexpr int right_edge_px = 639;
constexpr int bottom_edge_px = 479;
constexpr int grid_bottom_px = 448;  // 28 text rows of 16 pixels

// The four lines of the introduction follow one another from row 5, column 1.
constexpr std::string_view introduction[] = {
    "     The following screen displays a screen 12 planning grid.",
    "     It is divided into 80 columns and 28 rows, which corresponds",
    "     to 640 pixels by 448 pixels.  Pixel incrementation is 16",
    "     vertically and 8 horizontally.",
};

struct Instruction {
    double row;
    std::string_view text;
};

constexpr double instruction_column = 12;
constexpr Instruction instructions[] = {
    {15, "1.  Press spacebar to display the grid."},
    {18, "2.  Capture the screen using your screen capture program."},
    {21, "3.  Press spacebar to return to the program."},
};

void wait_for_any_key(Planner& planner) {
    do {
        planner.key_in = planner.rt.read_key();
    } while (planner.key_in.empty());
}

void vertical_lines(platform::Runtime& rt, int first_x, int spacing) {
    for (int x = first_x; x <= right_edge_px; x += spacing) rt.draw_line(x, 1, x, bottom_edge_px);
}

void horizontal_lines(platform::Runtime& rt, int first_y, int spacing) {
    for (int y = first_y; y <= grid_bottom_px; y += spacing) rt.draw_line(1, y, right_edge_px, y);
}

// A later line covers an earlier one where they cross, so the heavier lines come last.
void draw_grid(platform::Runtime& rt) {
    rt.set_color(2);
    vertical_lines(rt, 8, 8);
    horizontal_lines(rt, 16, 16);
    rt.set_color(3);
    rt.draw_line(1, 1, 1, bottom_edge_px);
    vertical_lines(rt, 32, 32);
    rt.set_color(4);
    rt.draw_line(1, 1, right_edge_px, 1);
    horizontal_lines(rt, 64, 64);
    vertical_lines(rt, 64, 64);
}

}  // namespace

// A grid of 80 x 28 text cells on white, for the user to capture with a program of
// their own. It uses palette entries 0, 2, 3 and 4 only and gives them back to the
// user's colours at the end. It returns to the pop-up menu, whose end clears the
// screen because grid_shown is still set.
void Planner::planning_grid() {
    rt.clear_screen();
    rt.set_palette_entry(0, explanation_background);
    rt.set_palette_entry(2, explanation_text);
    rt.set_palette_entry(3, grid_medium_line);
    rt.set_palette_entry(4, grid_heavy_line);
    rt.set_color(2);
    rt.locate_cursor(5, 1);
    for (std::string_view line : introduction) print_items(rt, {line}, true);
    for (const Instruction& instruction : instructions)
        print_at(rt, instruction.row, instruction_column, {instruction.text});
    wait_for_any_key(*this);

    rt.clear_screen();
    rt.set_palette_entry(2, grid_fine_line);
    rt.set_palette_entry(0, grid_background);
    draw_grid(rt);
    wait_for_any_key(*this);

    // A damaged colour value is refused by the palette (error 5); that entry then keeps
    // its grid colour.
    rt.set_palette_entry(0, palette_value[20]);
    rt.set_palette_entry(2, palette_value[2]);
    rt.set_palette_entry(3, palette_value[3]);
    rt.set_palette_entry(4, palette_value[4]);
}

}  // namespace planner
