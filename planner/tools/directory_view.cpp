#include "planner/saved_box.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

// Grey 31, 31, 31: the listing's background until the editor restores its own.
constexpr double listing_background = 2039583;

}  // namespace

// Key D of the pop-up menu: asks for a drive and path, lists it on a cleared screen and
// waits at the closing prompt. From here on the planner's error handler takes the
// errors, so a path that matches nothing is reported on the screen.
void Planner::directory_view() {
    rt.set_palette_entry(0, listing_background);
    // The directory prompt stands where the menu box stood.
    open_framed_box(rt, middle_box, box_save);
    print_at(rt, 10, 24, {"Enter drive and path:"});
    print_at(rt, 12, 27, {"example -  c:\\colors\\blues\\"});
    print_at(rt, 16, 24, {"(Press C (& enter) to cancel)"});

    rt.arm_error_handler(true);

    rt.locate_cursor(14, 24);
    directory_path = rt.input_statement();
    close_saved_box(rt, middle_box, box_save);

    const bool cancelled = rt.strings_equal(directory_path, "C") || rt.strings_equal(directory_path, "c") ||
                           rt.strings_equal(directory_path, "");
    if (cancelled) {
        redraw_main = 1;
        rt.clear_screen();
        return;  // to menu_exit
    }

    // The path goes to the listing as typed; one that matches nothing is error 53.
    rt.clear_screen();
    rt.files_listing(directory_path);
    directory_closing_prompt();
}

// The end of the directory view, and of the error fallback, which comes here through
// the menu. Any key goes back to the editor, which finds redraw_main set.
void Planner::directory_closing_prompt() {
    print_at(rt, 26, 20, {"Press spacebar to return to program"});
    do {
        key_in = rt.read_key();
    } while (key_in.empty());
    redraw_main = 1;
    rt.clear_screen();
    // to menu_exit
}

}  // namespace planner
