#include "planner/data/scribora_samples.h"
#include "planner/planner.h"
#include "planner/saved_box.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

// The sample MENU box over the upper grey panel, and the alternative box inside the
// lower one. The two rectangles do not overlap, and nothing under either changes while
// it is shown, so closing a box puts back exactly what it covered.
constexpr double menu_left = 432, menu_top = 16, menu_right = 576, menu_bottom = 192;
constexpr double alt_left = 367, alt_top = 328, alt_right = 576, alt_bottom = 436;
constexpr BoxRect menu_box{menu_left, menu_top, menu_right, menu_bottom};
constexpr BoxRect alt_box{alt_left, alt_top, alt_right, alt_bottom};

// Every printed cell takes attribute 0 around its glyph, so each line of the menu box
// stands in a strip of the background colour on the menu box colour.
void draw_sample_menu(platform::Runtime& rt) {
    rt.draw_line(menu_left, menu_top, menu_right, menu_bottom, 4, platform::Shape::filled_box);
    rt.set_color(5);
    print_at(rt, 3, 57, {"     MENU    "});
    print_at(rt, 9, 57, {"Sample Item  "});
    print_at(rt, 11, 57, {"CLOSE BOX:  C"});
}

}  // namespace

// The framed sample text in the text item's colour; which of the three depends on how
// many polls the editor made before Scribora was chosen.
void Planner::sample_text_panel() {
    rt.set_color(2);
    rt.draw_line(8, 16, 368, 176, {}, platform::Shape::box);
    for (float sample = 1; sample <= 3; sample = sample + 1) {
        if (poll_counter != sample) continue;
        rt.set_color(2);
        for (const data::PlacedText& line : data::scribora_sample_texts[static_cast<size_t>(sample) - 1])
            print_at(rt, line.row, line.column, {line.text});
        rt.set_color(3);
    }
}

void Planner::open_sample_menu() {
    rt.graphics_get(menu_left, menu_top, menu_right, menu_bottom, sample_menu_save);
    draw_sample_menu(rt);
    sample_menu_open = 1;
}

// Draws the box again on a new visit; sample_menu_save still holds what the first opening saved.
void Planner::redraw_sample_menu() { draw_sample_menu(rt); }

// The image is put back by exclusive or onto the rectangle cleared to attribute 0. It has
// a buffer of its own, so a dialog taken while the box is shown does not replace it.
void Planner::close_sample_menu() { close_saved_box(rt, menu_box, sample_menu_save); }

// A box in the background colour inside a four-pixel border: text printed on it merges
// with the box, unlike on the sample MENU box.
void Planner::open_alt_box() {
    rt.graphics_get(alt_left, alt_top, alt_right, alt_bottom, alt_box_save);
    rt.draw_line(alt_left, alt_top, alt_right, alt_bottom, 3, platform::Shape::filled_box);
    rt.draw_line(alt_left + 4, alt_top + 4, alt_right - 4, alt_bottom - 4, 0, platform::Shape::filled_box);
    rt.set_color(2);
    print_at(rt, 22, 49, {"Use your background   "});
    print_at(rt, 23, 49, {"color with a border.  "});
    print_at(rt, 24, 49, {"Text will then not    "});
    print_at(rt, 25, 49, {"erase the background. "});
    print_at(rt, 27, 52, {"SHUT THIS BOX: S   "});
    rt.set_color(3);
}

void Planner::close_alt_box() {
    close_saved_box(rt, alt_box, alt_box_save);
    alt_box_open = 0;
}

}  // namespace planner
