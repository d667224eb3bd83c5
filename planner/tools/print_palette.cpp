#include <string>
#include <string_view>

#include "planner/planner.h"

namespace planner {

namespace {

// Its words begin at columns 2, 15, 29, 43 and 59, over the print zones of the box lines.
constexpr std::string_view printout_header = " Color        red           green         blue            code";
static_assert(printout_header.size() == 62);

}  // namespace

// Writes the palette data of the 14 boxes to the printer page: an empty line, the
// header, an empty line, then one line per box with an empty line before boxes 6 and
// 11. Each box line holds the box number, its three levels and its colour value, one
// print zone of 14 columns each. slot counts the boxes and is left at 14.
void Planner::print_palette() {
    rt.lprint_line_end();
    rt.lprint_string(printout_header);
    rt.lprint_line_end();
    rt.lprint_line_end();

    for (loop_index = 2; loop_index <= 15; loop_index = loop_index + 1) {
        if (loop_index == 7 || loop_index == 12) rt.lprint_line_end();
        slot = loop_index - 1;
        const float numbers[] = {slot, red_level[loop_index], green_level[loop_index], blue_level[loop_index],
                                 palette_value[loop_index]};
        bool first = true;
        for (const float number : numbers) {
            if (!first) rt.print_comma_tab();
            first = false;
            const std::string item = rt.concat_strings(rt.single_to_str(number), " ");
            rt.lprint_make_fit(item);
            rt.lprint_string(item);
        }
        rt.lprint_line_end();
    }
}

}  // namespace planner
