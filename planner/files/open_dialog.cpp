#include "planner/files/colour_record.h"
#include "planner/files/file_dialog.h"

namespace planner {

// F2: makes the boxes of a colour file current. Records 2 to 15 go into slots 2 to 15
// as stored, without any check, then into palette entries 2 to 15; the dialog ends as
// the editor's full redisplay, which prints the values over whatever screen is shown.
void Planner::open_dialog() {
    ask_file_name(*this, {{10, 24, "OPEN file :"},
                          {14, 24, "(Did you save current page?"},
                          {16, 24, "(Press C (& enter) to cancel)"}});
    if (file_name_cancels(*this)) return;

    with_colour_file(*this, [&] {
        rt.open_file(file_name);
        for (loop_index = 2; loop_index <= 15; loop_index = loop_index + 1) {
            rt.get_record(loop_index, read_record);
            // A read that failed (the file did not open, or only for writing) left the
            // buffer as an earlier read filled it: nothing of it is taken, so a failed
            // opening leaves the palette as it was.
            if (rt.last_step_error() != 0) continue;
            blue_level[loop_index] = colour_record::read_level(read_record, colour_record::blue_offset);
            green_level[loop_index] = colour_record::read_level(read_record, colour_record::green_offset);
            red_level[loop_index] = colour_record::read_level(read_record, colour_record::red_offset);
            palette_value[loop_index] = colour_record::read_single(read_record, colour_record::value_offset);
            rt.step();
        }
        rt.close_file();
    });

    for (loop_index = 2; loop_index <= 15; loop_index = loop_index + 1)
        rt.set_palette_entry(loop_index, platform::round_half_even(palette_value[loop_index]));
    redisplay_all();
}

}  // namespace planner
