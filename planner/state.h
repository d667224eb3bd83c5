#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime.h"

namespace planner {

// A colour array indexed by slot 0..30. The index is rounded half to even like every
// conversion to an integer; an index outside the bounds is error 9, and the element
// taken then is a scratch one that nothing else reads.
class SlotArray {
public:
    static constexpr int upper_bound = 30;

    explicit SlotArray(platform::Runtime& runtime) : runtime_(runtime) {}

    float& operator[](double index);
    float operator[](double index) const { return const_cast<SlotArray&>(*this)[index]; }

private:
    platform::Runtime& runtime_;
    std::array<float, upper_bound + 1> values_{};
    float scratch_ = 0;
};

// The program-wide state. Every number starts at 0 and every text empty; nothing is
// read from disk. Numbers are single precision as the program holds them.
struct State {
    explicit State(platform::Runtime& runtime)
        : palette_value(runtime), blue_level(runtime), green_level(runtime), red_level(runtime) {}

    // Palette state, by slot: 2..15 boxes 1..14, 20 the editor background,
    // 16..19 the Scribora background, text, menu box and menu items.
    SlotArray palette_value;
    SlotArray blue_level;
    SlotArray green_level;
    SlotArray red_level;
    float slot = 0;
    float channel = 0;  // 1 red, 2 green, 3 blue

    // Screen-save buffers, allocated once.
    platform::ImageBuffer box_save{};
    platform::ImageBuffer alt_box_save{};
    // Scribora's sample MENU box keeps its own image, so that a dialog or the menu taken
    // while it is shown cannot leave it a picture that does not fit its place.
    platform::ImageBuffer sample_menu_save{};

    // Keys and loops shared by the screens.
    std::string key_in;
    float poll_counter = 0;
    float loop_index = 0;
    float fade_step = 0;
    float start_time = 0;
    float light_background = 0;

    // Route flags: one-shot requests from one routine to another.
    float redraw_main = 0;
    float ready_made_closed = 0;
    float ready_made_picked = 0;
    float auto_shade_done = 0;
    float full_palette_loaded = 0;
    float grid_shown = 0;
    float ready_made_direct = 0;
    float dir_requested = 0;
    float ready_made_requested = 0;
    float resume_dir_prompt = 0;
    float background_pick = 0;

    // Box chooser.
    std::string box_number_text;

    // Colour files.
    std::string file_name;
    platform::Record write_record{};
    platform::Record read_record{};

    // Auto-shade.
    float mid_r = 0, mid_g = 0, mid_b = 0;
    float light_r = 0, light_g = 0, light_b = 0;
    float dark_r = 0, dark_g = 0, dark_b = 0;
    float step_light_r = 0, step_light_g = 0, step_light_b = 0;
    float step_dark_r = 0, step_dark_g = 0, step_dark_b = 0;
    float quit_shade = 0;

    // Ready-made palettes.
    std::string palette_choice;
    float palette_number = 0;

    // Scribora.
    std::string selected_item;  // "B", "T", "M", "I" or empty
    float sample_menu_open = 0;
    float alt_box_open = 0;
    float item_background_customised = 0;
    float item_text_customised = 0;
    float item_menu_box_customised = 0;
    float item_menu_items_customised = 0;
    float item_background_defaulted = 0;
    float item_text_defaulted = 0;
    float item_menu_box_defaulted = 0;
    float item_menu_items_defaulted = 0;

    // Directory view and error handler.
    std::string directory_path;
    int16_t error_number = 0;
};

}  // namespace planner
