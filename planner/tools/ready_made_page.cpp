#include <string>

#include "planner/data/ready_made_page_data.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

using data::PlacedText;

void print_placed(platform::Runtime& rt, const PlacedText& text) {
    print_at(rt, text.row, text.column, {text.text});
}

template <typename Texts>
void print_all(platform::Runtime& rt, const Texts& texts) {
    for (const PlacedText& text : texts) print_placed(rt, text);
}

void fill_box(platform::Runtime& rt, const data::FilledBox& box) {
    rt.draw_line(box.x1, box.y1, box.x2, box.y2, box.attribute, platform::Shape::filled_box);
}

void frame(platform::Runtime& rt, double x1, double y1, double x2, double y2) {
    rt.draw_line(x1, y1, x2, y2, data::ready_made_frame_attribute, platform::Shape::box);
}

// The chart of the 44 palettes and the two prompts, on the page's own palette.
void draw_chart(platform::Runtime& rt) {
    rt.clear_screen();
    for (const data::PaletteColour& colour : data::ready_made_page_palette)
        rt.set_palette_entry(colour.attribute, colour.value);

    rt.set_color(data::ready_made_label_attribute);
    print_placed(rt, data::ready_made_heading);
    frame(rt, 16, 64, 624, 272);
    rt.set_color(data::ready_made_label_attribute);
    print_all(rt, data::ready_made_chart_labels);
    // Underlines "level", in the labels' attribute.
    rt.draw_line(32, 164, 80, 164);
    for (int hue = 1; hue <= 12; ++hue) {
        const double left = 144 + 40 * (hue - 1);
        rt.draw_line(left, 136, left + 32, 168, hue, platform::Shape::filled_box);
    }
    print_all(rt, data::ready_made_level_labels);
    for (const data::FilledBox& swatch : data::ready_made_level_swatches) fill_box(rt, swatch);
    rt.set_color(data::ready_made_number_attribute);
    print_all(rt, data::ready_made_number_rows);

    rt.set_color(data::ready_made_label_attribute);
    print_all(rt, data::ready_made_group_labels);
    rt.set_color(data::ready_made_number_attribute);
    print_all(rt, data::ready_made_group_numbers);
    // The dividers run through blank cells of the group labels, which would erase them,
    // so the frames come after the labels.
    frame(rt, 16, 288, 624, 368);
    frame(rt, 376, 288, 624, 368);
    frame(rt, 500, 288, 624, 368);
    // Each small swatch covers the last pixel column of the one before it.
    for (int hue = 1; hue <= 12; ++hue) {
        const double left = 248 + 8 * (hue - 1);
        rt.draw_line(left, 304, left + 8, 320, hue, platform::Shape::filled_box);
    }

    rt.set_color(data::ready_made_prompt_attribute);
    print_placed(rt, data::ready_made_select_prompt);
    rt.set_color(data::ready_made_prompt_attribute);
    print_placed(rt, data::ready_made_close_prompt);
    rt.set_color(data::ready_made_number_attribute);
    print_placed(rt, data::ready_made_close_number);
}

}  // namespace

// The chart of the ready-made palettes and the question which one to load. The page
// asks once: any entry outside 1..44 closes it without a change. Either way it leaves
// the screen cleared and returns, which ends the pop-up menu's call; the editor then
// acts on the flag set here.
void Planner::ready_made_page() {
    draw_chart(rt);
    rt.locate_cursor(data::ready_made_entry_row, data::ready_made_entry_column);
    palette_choice = rt.input_statement();
    const platform::SingleResult number = platform::to_single(rt.val_function(palette_choice));
    // A number beyond the single range cannot be stored: that is error 6, and the entry
    // then counts as no number, which closes the page rather than reusing the number
    // of an earlier visit.
    palette_number = number.error == 0 ? number.value : 0;
    if (number.error != 0) rt.raise_error(number.error);
    rt.step();

    if (palette_number < 1 || palette_number > 44) {
        rt.clear_screen();
        ready_made_closed = 1;
        return;
    }
    rt.clear_screen();
    ready_made_picked = 1;
    rt.set_palette_entry(0, palette_value[20]);
    load_ready_made_palette();
}

}  // namespace planner
