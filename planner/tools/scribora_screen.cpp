#include <array>

#include "planner/data/scribora_defaults.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

// An outline rectangle drawn as its four sides in the foreground attribute.
void outline(platform::Runtime& rt, double x1, double y1, double x2, double y2) {
    rt.draw_line(x1, y1, x2, y1);
    rt.draw_line(x2, y1, x2, y2);
    rt.draw_line(x2, y2, x1, y2);
    rt.draw_line(x1, y2, x1, y1);
}

// A grey panel of six filled boxes in attributes 6..11: three across, two down.
// Neighbours share an edge line, which the box drawn later owns.
void grey_panel(platform::Runtime& rt, const std::array<double, 4>& xs, const std::array<double, 3>& ys) {
    double attribute = 6;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            rt.draw_line(xs[column], ys[row], xs[column + 1], ys[row + 1], attribute,
                         platform::Shape::filled_box);
            attribute = attribute + 1;
        }
    }
}

}  // namespace

// Scribora: a sample screen built from the attributes of its four items, so that a
// step of any item recolours the whole sample at once. Left only by key P (back to the
// editor), F5 or F1.
void Planner::scribora_screen() {
    // Customised items come back as the user left them; the others in their defaults.
    const std::array<const float*, 4> customised = {&item_background_customised, &item_text_customised,
                                                    &item_menu_box_customised, &item_menu_items_customised};
    for (size_t i = 0; i < data::scribora_items.size(); ++i) {
        const data::ScriboraItem& item = data::scribora_items[i];
        rt.set_palette_entry(item.attribute, *customised[i] == 1 ? palette_value[item.slot] : item.value);
    }
    rt.set_palette_entry(data::scribora_frame_attribute, data::scribora_frame_white);
    for (const data::PaletteColour& grey : data::scribora_greys)
        rt.set_palette_entry(grey.attribute, grey.value);

    rt.clear_screen();
    sample_text_panel();

    // The sample text panel leaves the foreground at 3 for the fixed screen.
    outline(rt, 16, 264, 168, 376);
    print_at(rt, 18, 4, {"Select:"});
    print_at(rt, 20, 6, {"Background: B"});
    print_at(rt, 21, 6, {"Text      : T"});
    print_at(rt, 22, 6, {"Menu Box  : M"});
    print_at(rt, 23, 6, {"Menu Items: I"});
    outline(rt, 8, 256, 312, 384);
    print_at(rt, 19, 24, {"RED green blue"});
    print_at(rt, 20, 25, {"<--      -->"});
    print_at(rt, 22, 27, {rt.chr_string(24), " value ", rt.chr_string(25)});
    outline(rt, 8, 392, 168, 456);
    print_at(rt, 26, 4, {"TINTARIUM: P"});
    print_at(rt, 28, 4, {"EXIT: F1"});

    // The lower panel lies under the alternative box, the upper one under the sample
    // MENU box.
    grey_panel(rt, {342, 428, 514, 600}, {304, 380, 456});
    rt.draw_line(399, 344, 544, 408, 0, platform::Shape::filled_box);
    rt.set_color(2);
    print_at(rt, 23, 52, {"Alternative"});
    print_at(rt, 24, 52, {"style of pop-up"});
    print_at(rt, 25, 52, {"menu: A"});
    rt.set_color(3);
    grey_panel(rt, {408, 472, 536, 600}, {32, 104, 176});
    if (sample_menu_open == 1) redraw_sample_menu();

    scribora_key_loop();
}

}  // namespace planner
