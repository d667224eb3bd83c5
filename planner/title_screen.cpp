#include "planner/data/title_data.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {
constexpr int fade_steps = 40;
constexpr double fade_interval_s = 0.04;
}  // namespace

void Planner::title_screen() {
    rt.clear_screen();
    channel = 1;
    for (const data::PaletteColour& colour : data::title_palette) {
        rt.set_palette_entry(colour.attribute, colour.value);
    }
    for (const data::FilledBox& panel : data::title_panels) {
        rt.draw_line(panel.x1, panel.y1, panel.x2, panel.y2, panel.attribute, platform::Shape::filled_box);
    }
    for (const data::FilledBox& box : data::title_boxes) {
        rt.draw_line(box.x1, box.y1, box.x2, box.y2, box.attribute, platform::Shape::filled_box);
    }
    rt.set_color(15);

    // The name brightens from red level 1 to 40, one level a timer tick. It is printed
    // in the foreground attribute, so after a dialog (which leaves attribute 1 behind)
    // the rest of the fade shows it in that attribute's grey.
    for (fade_step = 1; fade_step <= fade_steps; fade_step = fade_step + 1) {
        rt.set_palette_entry(15, fade_step);
        start_time = rt.timer_function();
        wait_from(rt, start_time, fade_interval_s);
        print_at(rt, 13, 36, {"TINTARIUM"});
    }

    rt.set_color(7);
    print_at(rt, 28, 3, {"EXIT: F1"});
    rt.set_color(8);
    print_at(rt, 28, 14, {"    Palette Planner for Screen Mode 12"});
    rt.set_color(7);
    print_at(rt, 28, 62, {"PRESS DOWN-ARROW ", rt.chr_string(25)});

    // Any key goes on, although the prompt names the down arrow.
    do {
        key_in = rt.read_key();
    } while (key_in.empty());
    help_pages();
}

}  // namespace planner
