#include <string>
#include <string_view>

#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

// Where the chosen box's number stands in the number legend, boxes 1 to 14.
struct LegendCell {
    int row;
    int column;
};
constexpr LegendCell legend_cells[14] = {
    {15, 66}, {15, 69}, {15, 72}, {15, 75}, {15, 78},  // boxes 1 to 5
    {16, 66}, {16, 69}, {16, 72}, {16, 75}, {16, 77},  // boxes 6 to 10
    {17, 65}, {17, 68}, {17, 71}, {17, 74},            // boxes 11 to 14
};

void print_background_markers(platform::Runtime& rt, std::string_view marker) {
    print_at(rt, 24, 3, {marker});
    print_at(rt, 25, 3, {marker});
    print_at(rt, 24, 12, {marker});
    print_at(rt, 25, 12, {marker});
}

// A pause of 0.05 s on the timer, from a reading kept in start_time.
void flash_pause(platform::Runtime& rt, float& start_time) {
    start_time = rt.timer_function();
    wait_from(rt, start_time, 0.05);
}

}  // namespace

void Planner::box_chooser() {
    if (background_pick == 1) {
        background_pick = 0;
        rt.step();
        print_at(rt, 25, 43, {std::string(20, ' ')});
        print_background_markers(rt, "|");
        slot = 20;
        rt.step();
    } else {
        for (;;) {
            print_background_markers(rt, " ");
            print_at(rt, 25, 50, {"Box #       "});
            // At column 54 the line input's "? " covers the "#".
            rt.locate_cursor(25, 54);
            box_number_text = rt.input_statement();
            const platform::SingleResult number = platform::to_single(rt.val_function(box_number_text));
            // A number beyond the single range is an overflow; the entry is then
            // read as 0 and rejected like any text that is no number.
            slot = number.error == 0 ? number.value : 0;
            if (number.error != 0) rt.raise_error(number.error);
            rt.step();
            if (!(slot < 1 || slot > 14)) break;
            rt.beep_sound();
        }
        print_at(rt, 25, 50, {std::string(12, ' ')});
        for (int box = 1; box <= 14; ++box) {
            if (slot != static_cast<float>(box)) continue;
            // Reprinting the legend in the text attribute removes an earlier highlight.
            print_at(rt, 15, 65, {" 1  2  3  4  5"});
            print_at(rt, 16, 65, {" 6  7  8  9 10"});
            print_at(rt, 17, 65, {"11 12 13 14"});
            rt.set_color(slot + 1);
            const LegendCell& cell = legend_cells[box - 1];
            print_at(rt, cell.row, cell.column, {std::to_string(box)});
            rt.set_color(1);
            break;
        }
        slot = slot + 1;
        rt.step();
    }

    // The hue line flashes in five frames as a confirmation.
    print_at(rt, 27, 22, {std::string(20, ' ')});
    print_at(rt, 27, 44, {std::string(15, ' ')});
    flash_pause(rt, start_time);
    print_at(rt, 27, 22, {" BLUE               "});
    flash_pause(rt, start_time);
    print_at(rt, 27, 22, {" BLUE  green        "});
    flash_pause(rt, start_time);
    print_at(rt, 27, 22, {" RED  green  blue  :"});
    flash_pause(rt, start_time);
    print_at(rt, 27, 22, {" RED  green  blue   "});
    rt.locate_cursor(27, 44);
    print_items(rt, {rt.chr_string(24), " value ", rt.chr_string(25)}, true);
    flash_pause(rt, start_time);
}

}  // namespace planner
