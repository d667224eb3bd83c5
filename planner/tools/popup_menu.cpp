#include <string_view>

#include "planner/saved_box.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

struct MenuEntry {
    double row;
    std::string_view text;
};

// Every entry is 34 characters, so the key letters line up in column 57.
constexpr double entry_column = 24;
constexpr MenuEntry menu_entries[] = {
    {10, "Print out current palette data:  P"},
    {11, "Display planning grid:           G"},
    {13, "READY MADE PALETTES:             R"},
    {14, "View directories:                D"},
    {16, "Close menu box:                  C"},
};

void open_menu_box(Planner& planner) {
    platform::Runtime& rt = planner.rt;
    open_framed_box(rt, middle_box, planner.box_save);
    for (const MenuEntry& entry : menu_entries) print_at(rt, entry.row, entry_column, {entry.text});
}

// Whatever box_save holds now is what comes back: a file dialog opened meanwhile left
// the menu box itself there.
void close_menu_box(Planner& planner) { close_saved_box(planner.rt, middle_box, planner.box_save); }

// Everything of the menu up to its common end. Returning from here is going to
// menu_exit: either directly, or when the tool that the menu went to has gone there.
void run_menu(Planner& planner) {
    platform::Runtime& rt = planner.rt;
    if (planner.ready_made_direct == 1) {
        planner.ready_made_direct = 0;
        planner.ready_made_page();
        return;
    }
    if (planner.resume_dir_prompt == 1) {
        planner.resume_dir_prompt = 0;
        planner.directory_closing_prompt();
        return;
    }

    open_menu_box(planner);
    do {
        planner.key_in = rt.read_key();
    } while (planner.key_in.empty());

    const auto key_is = [&](std::string_view lower, std::string_view upper) {
        return rt.strings_equal(planner.key_in, lower) || rt.strings_equal(planner.key_in, upper);
    };
    if (key_is("p", "P")) {
        planner.print_palette();
    } else if (key_is("d", "D")) {
        planner.dir_requested = 1;
    } else if (key_is("g", "G")) {
        planner.grid_shown = 1;
    } else if (key_is("r", "R")) {
        planner.ready_made_requested = 1;
    }
    // C, c and every other key only close the box.
    close_menu_box(planner);

    if (planner.dir_requested == 1) {
        planner.dir_requested = 0;
        planner.directory_view();
        return;
    }
    if (planner.ready_made_requested == 1) {
        planner.ready_made_requested = 0;
        planner.ready_made_page();
        return;
    }
    // A grid the editor has not yet acted on leaves grid_shown set, and then every key
    // but D and R leads to the grid again.
    if (planner.grid_shown == 1) planner.planning_grid();
}

}  // namespace

// The editor's tool menu and the frame of its tools: the ready-made page, the directory
// view and the planning grid all run within one call of it and end in menu_exit. The
// caller then acts on the route flags they left.
void Planner::popup_menu() {
    run_menu(*this);
    menu_exit();
}

// The common end of the menu and its tools; the return from the call of popup_menu
// follows it.
void Planner::menu_exit() {
    if (grid_shown == 1) rt.clear_screen();
}

}  // namespace planner
