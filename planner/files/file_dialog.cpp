/*
 * Shows the colour file dialog and judges the typed name for the open and save dialogs.
 */
#include "planner/files/file_dialog.h"

#include "planner/saved_box.h"
#include "planner/screen_text.h"

namespace planner {

void ask_file_name(Planner& planner, std::initializer_list<DialogText> texts) {
    platform::Runtime& rt = planner.rt;
    const auto [left_px, top_px, right_px, bottom_px] = middle_box;
    // The rectangle is kept before it is cleared, so close_saved_box can later put back what the
    // dialog covered.
    rt.graphics_get(left_px, top_px, right_px, bottom_px, planner.box_save);
    rt.draw_line(left_px, top_px, right_px, bottom_px, 0, platform::Shape::filled_box);
    rt.set_color(1);
    // The frame is four lines in attribute 1, which stays the colour of the texts printed next.
    rt.draw_line(left_px, top_px, right_px, top_px);
    rt.draw_line(right_px, top_px, right_px, bottom_px);
    rt.draw_line(right_px, bottom_px, left_px, bottom_px);
    rt.draw_line(left_px, bottom_px, left_px, top_px);
    for (const DialogText& text : texts) print_at(rt, text.row, text.column, {text.text});
    rt.locate_cursor(12, 27);
    planner.file_name = rt.input_statement();
    close_saved_box(rt, middle_box, planner.box_save);
}

bool file_name_cancels(Planner& planner) {
    platform::Runtime& rt = planner.rt;
    // Both cases of C are checked before the empty line, each through the runtime's string
    // comparison.
    const bool upper = rt.strings_equal(planner.file_name, "C");
    const bool lower = rt.strings_equal(planner.file_name, "c");
    if (upper || lower) return true;
    return rt.strings_equal(planner.file_name, "");
}

}  // namespace planner
