#pragma once

#include "planner/state.h"
#include "platform/runtime.h"

namespace planner {

// The places that control can be sent to. A routine that is "gone to" takes over:
// the routine that went there is abandoned and never resumes.
enum class Entry {
    title_screen,
    help_pages,
    editor_start,
    redraw_from_values,
    redraw_from_frame_colour,
    redraw_from_boxes,
    redraw_from_function_list,
    redraw_prompts,
    editor_key_loop,
    redisplay_all,
    restore_editor_palette,
    level_step_down,
    level_step_up,
    scribora_screen,
};

// Thrown to send control to an entry point. Only the dispatch loop of Planner::run
// catches it; everything between unwinds, so nothing abandoned can resume.
struct Transfer {
    Entry target;
};

[[noreturn]] inline void go_to(Entry target) { throw Transfer{target}; }

// The palette planner: one sequential flow of screens over the program-wide state.
// Each screen or tool is a member routine in a file of its own.
class Planner : public State {
public:
    explicit Planner(platform::Runtime& runtime);

    // Runs the planner from program start; returns only by platform::ProgramEnded.
    [[noreturn]] void run();

    platform::Runtime& rt;

    // ---- Start-up, title and help pages, function keys and exit
    void planner_main();
    [[noreturn]] void title_screen();
    [[noreturn]] void help_pages();
    [[noreturn]] void exit_planner();

    // ---- Palette editor
    [[noreturn]] void editor_start();
    [[noreturn]] void redraw_from_values();
    [[noreturn]] void redraw_from_frame_colour();
    [[noreturn]] void redraw_from_boxes();
    [[noreturn]] void redraw_from_function_list();
    [[noreturn]] void redraw_prompts();
    [[noreturn]] void editor_key_loop();
    void redisplay_all();  // returns when no route flag is set
    [[noreturn]] void restore_editor_palette();

    // ---- Level stepping, slot display, colour boxes
    [[noreturn]] void level_step_down();
    [[noreturn]] void level_step_up();
    [[noreturn]] void show_slot();
    void draw_colour_boxes();

    // ---- Tools
    void box_chooser();
    void auto_shade();
    void shade_choice_page();
    void three_box_page();
    void middle_value_page();
    void close_shade_pages();
    void shading_step();
    void shade_ramps();
    void print_shade_line(double row, double column, std::string_view text);
    void clear_shade_rows();
    void read_shade_entry(double row, double column, float& target);
    void popup_menu();
    void print_palette();
    void menu_exit();
    // The tools of the pop-up menu. Each returns when it goes to menu_exit, and the
    // menu then ends its call.
    void ready_made_page();
    void directory_view();
    void directory_closing_prompt();
    void planning_grid();
    [[noreturn]] void scribora_screen();

    // ---- Ready-made palettes
    void load_ready_made_palette();  // the block of palette_number, after the page has read it
    void set_slot_colour();          // the colour value and palette entry of `slot` from its levels

    // ---- Scribora
    [[noreturn]] void scribora_key_loop();
    void show_selected_item();
    void item_step_down();
    void item_step_up();
    void apply_item_colour();
    void show_item_values();
    void sample_text_panel();
    void open_sample_menu();
    void redraw_sample_menu();
    void close_sample_menu();
    void open_alt_box();
    void close_alt_box();

    // ---- Colour files (function-key handlers)
    void save_dialog();
    void open_dialog();

    // ---- Error handler
    void planner_error_handler();

private:
    [[noreturn]] void enter(Entry entry);
};

}  // namespace planner
