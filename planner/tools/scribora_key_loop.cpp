#include <array>
#include <string>

#include "planner/data/scribora_defaults.h"
#include "planner/editor/background_contrast.h"
#include "planner/editor/level_step.h"
#include "planner/key_input.h"
#include "planner/planner.h"
#include "planner/screen_text.h"

namespace planner {

namespace {

// The flags of each item, in the order of data::scribora_items.
struct ItemFlags {
    float State::*customised;
    float State::*defaulted;
};
constexpr std::array<ItemFlags, 4> item_flags = {{
    {&State::item_background_customised, &State::item_background_defaulted},
    {&State::item_text_customised, &State::item_text_defaulted},
    {&State::item_menu_box_customised, &State::item_menu_box_defaulted},
    {&State::item_menu_items_customised, &State::item_menu_items_defaulted},
}};

}  // namespace

// Polls without waiting and runs each key through Scribora's chain. A key that selects
// or steps an item, and any key without a command once an item is selected, ends by
// showing the marker and the channel legend again.
void Planner::scribora_key_loop() {
    const auto [left, right, down, up] = arrow_keys(rt);
    auto key_is = [this](std::string_view a, std::string_view b = {}) {
        return key_matches(rt, key_in, a, b);
    };

    for (;;) {
        key_in = rt.read_key();
        if (key_in.empty()) continue;

        // Closing a box that is not shown, or opening one twice, does nothing at all.
        if (key_is("c", "C") && sample_menu_open == 0) continue;
        if (key_is("s", "S") && alt_box_open == 0) continue;
        if (key_is("a", "A") && alt_box_open == 1) continue;

        for (size_t i = 0; i < data::scribora_items.size(); ++i) {
            const data::ScriboraItem& item = data::scribora_items[i];
            if (key_is(item.key_lower, item.key)) {
                selected_item = item.key;
                slot = static_cast<float>(item.slot);
                channel = 1;
            }
        }
        // Closing the sample MENU box selects the text item but keeps the channel.
        if (key_is("c", "C")) {
            selected_item = "T";
            slot = 17;
            sample_menu_open = 0;
            close_sample_menu();
        }
        if (key_is("s", "S")) close_alt_box();
        if (key_is("p", "P")) {
            redraw_main = 1;
            selected_item.clear();
            sample_menu_open = 0;
            alt_box_open = 0;
            rt.clear_screen();
            go_to(Entry::redisplay_all);
        }
        if (key_is("a", "A")) {
            alt_box_open = 1;
            open_alt_box();
        }

        // The default levels load once per run, at the first key that gets this far.
        for (size_t i = 0; i < data::scribora_items.size(); ++i) {
            float& defaulted = this->*item_flags[i].defaulted;
            if (defaulted == 0) {
                const data::ScriboraItem& item = data::scribora_items[i];
                defaulted = 1;
                red_level[item.slot] = item.red;
                green_level[item.slot] = item.green;
                blue_level[item.slot] = item.blue;
            }
        }

        // The editor leaves a box or its background selected: no item in this visit yet.
        if (slot < 16 || slot == 20) continue;

        if (key_is(left)) {
            channel = channel - 1;
            if (channel == 0) channel = 1;
        }
        if (key_is(right)) {
            channel = channel + 1;
            if (channel == 4) channel = 3;
        }
        // A level step shows the values and the marker itself.
        if (key_is(down)) {
            item_step_down();
            continue;
        }
        if (key_is(up)) {
            item_step_up();
            continue;
        }
        show_selected_item();
    }
}

// The level steps clamp their own side only, as the editor's do.
void Planner::item_step_down() {
    step_level_down(*this);
    apply_item_colour();
}

void Planner::item_step_up() {
    step_level_up(*this);
    apply_item_colour();
}

// Shows the stepped item's colour through its attribute and marks it customised, so
// that it keeps this colour on later visits.
void Planner::apply_item_colour() {
    palette_value[slot] = (65536.0f * blue_level[slot] + 256.0f * green_level[slot]) + red_level[slot];
    for (size_t i = 0; i < data::scribora_items.size(); ++i) {
        const data::ScriboraItem& item = data::scribora_items[i];
        if (slot == static_cast<float>(item.slot)) {
            rt.set_palette_entry(item.attribute, palette_value[slot]);
            this->*item_flags[i].customised = 1;
        }
    }
    show_item_values();
    show_selected_item();
}

// Prints the item's value panel. The value is followed by seven blanks, which cover
// the digits of a longer earlier value. A stepped background decides whether the
// frames and labels must turn near black to stay readable.
void Planner::show_item_values() {
    const data::ScriboraItem* item = data::find_scribora_item(slot);
    if (item != nullptr) {
        rt.set_color(data::scribora_frame_attribute);
        print_at(rt, item->label.row, item->label.column, {item->label.text});
        print_at(rt, item->levels_row, item->levels_column,
                 {rt.single_to_str(red_level[slot]) + " ", rt.single_to_str(green_level[slot]) + " ",
                  rt.single_to_str(blue_level[slot]) + " "});
        print_at(rt, item->value_row, item->value_column,
                 {rt.single_to_str(palette_value[slot]) + " ", "       "});
        if (item->slot == 16) {
            rt.set_palette_entry(data::scribora_frame_attribute,
                                 background_is_light(red_level[16], green_level[16], blue_level[16])
                                     ? data::scribora_frame_near_black
                                     : data::scribora_frame_white);
        }
    }
}

// The "X" beside the selected item and the channel legend with the channel in capitals.
// Selecting the menu box item always shows the sample MENU box.
void Planner::show_selected_item() {
    float marker_row = 0;
    for (const data::ScriboraItem& item : data::scribora_items)
        if (rt.strings_equal(selected_item, item.key)) marker_row = static_cast<float>(item.marker_row);
    if (marker_row == 0) return;

    for (float row = 20; row <= 23; row = row + 1) print_at(rt, row, 4, {" "});
    rt.set_color(data::scribora_frame_attribute);
    print_at(rt, marker_row, 4, {"X"});
    if (channel == 1) print_at(rt, 19, 24, {"RED green blue"});
    if (channel == 2) print_at(rt, 19, 24, {"red GREEN blue"});
    if (channel == 3) print_at(rt, 19, 24, {"red green BLUE"});
    if (rt.strings_equal(selected_item, "M") && sample_menu_open == 0) open_sample_menu();
}

}  // namespace planner
