#include "planner/files/colour_record.h"
#include "planner/files/file_dialog.h"

namespace planner {

namespace {

// One level field of the write buffer; a level that does not fit 16 bits is an
// overflow and leaves the field as it was. Each field is a step of its own, so each
// overflow is reported on its own.
void store_level(platform::Runtime& rt, platform::Record& record, size_t offset, float level) {
    const int error = colour_record::write_level(record, offset, level);
    if (error != 0) rt.raise_error(error);
    rt.step();
}

}  // namespace

// F4: saves boxes 1 to 14 as records 2 to 15 of a colour file, then returns to the
// step it interrupted. Record 1 is never written, so a new file starts with 12 zero
// bytes and an existing one keeps its first record and anything after record 15.
void Planner::save_dialog() {
    ask_file_name(*this, {{10, 24, "SAVE file as"}, {15, 24, "(Press C (& enter) to cancel)"}});
    if (file_name_cancels(*this)) return;

    with_colour_file(*this, [&] {
        // A close request that comes from the opening on waits for the file's closing:
        // cut short, the save would leave the file part new and part old. One that came
        // before ends the program here, before the file is opened or made.
        const platform::Runtime::UncuttableSteps whole_save(rt);
        rt.open_file(file_name);
        for (loop_index = 2; loop_index <= 15; loop_index = loop_index + 1) {
            store_level(rt, write_record, colour_record::blue_offset, blue_level[loop_index]);
            store_level(rt, write_record, colour_record::green_offset, green_level[loop_index]);
            store_level(rt, write_record, colour_record::red_offset, red_level[loop_index]);
            // The colour value goes to the file as the palette state holds it, not
            // computed again from the levels.
            colour_record::write_single(write_record, colour_record::value_offset, palette_value[loop_index]);
            rt.step();
            rt.put_record(loop_index, write_record);
        }
        rt.close_file();
    });
}

}  // namespace planner
