#include <string>

#include "planner/planner.h"

namespace planner {

namespace {

constexpr float quit_number = 99;

// One entry of the three-box page: where it is asked, what it stores, and the
// anchor of the same channel it may not exceed (none for the light end).
struct AnchorEntry {
    double row;
    double column;
    float State::*target;
    float State::*upper_anchor;
};

constexpr AnchorEntry anchor_entries[] = {
    {22, 16, &State::light_r, nullptr},       {23, 16, &State::light_g, nullptr},
    {24, 16, &State::light_b, nullptr},       {22, 38, &State::mid_r, &State::light_r},
    {23, 38, &State::mid_g, &State::light_g}, {24, 38, &State::mid_b, &State::light_b},
    {22, 60, &State::dark_r, &State::mid_r},  {23, 60, &State::dark_g, &State::mid_g},
    {24, 60, &State::dark_b, &State::mid_b},
};

struct MiddleEntry {
    double row;
    float State::*target;
};

constexpr MiddleEntry middle_entries[] = {
    {23, &State::mid_r},
    {25, &State::mid_g},
    {27, &State::mid_b},
};

}  // namespace

// The typed line becomes a number and is stored before anything tests it. A number
// beyond the single range cannot be stored: that is error 6, and the variable keeps
// what it held, as after any assignment that failed.
void Planner::read_shade_entry(double row, double column, float& target) {
    rt.locate_cursor(row, column);
    const std::string line = rt.input_statement();
    const platform::SingleResult number = platform::to_single(rt.val_function(line));
    if (number.error != 0) {
        rt.raise_error(number.error);
    } else {
        target = number.value;
    }
    rt.step();
}

void Planner::three_box_page() {
    // A rejected entry starts the page again, so every entry is asked afresh.
    for (;;) {
        clear_shade_rows();
        print_shade_line(22, 2, "Box 11 red             Box 1 red             Box 5 red");
        print_shade_line(23, 2, "Box 11 green           Box 1 green           Box 5 green");
        print_shade_line(24, 2, "Box 11 blue            Box 1 blue            Box 5 blue");
        print_shade_line(26, 5, "   Box 11 red   >= box 1 red   >= box 5 red           (enter 99 to");
        print_shade_line(27, 5, "   Box 11 green >= box 1 green >= box 5 green           quit this page)");
        print_shade_line(28, 5, "   Box 11 blue  >= box 1 blue  >= box 5 blue");
        rt.draw_line(48, 392, 400, 456, 1, platform::Shape::box);

        bool rejected = false;
        for (const AnchorEntry& entry : anchor_entries) {
            float& number = this->*entry.target;
            read_shade_entry(entry.row, entry.column, number);
            if (number == quit_number) {
                quit_shade = 1;
                close_shade_pages();
                return;
            }
            if (number < 0 || number > 63 || (entry.upper_anchor && number > this->*entry.upper_anchor)) {
                rt.beep_sound();
                rejected = true;
                break;
            }
        }
        if (!rejected) {
            close_shade_pages();
            return;
        }
    }
}

void Planner::middle_value_page() {
    const std::string choice_blanks(39, ' ');
    for (;;) {
        // On the first pass this removes the choice page's two lines.
        print_shade_line(23, 5, choice_blanks);
        print_shade_line(26, 5, choice_blanks);
        print_shade_line(23, 30, "Red   :     ");
        print_shade_line(25, 30, "Green :     ");
        print_shade_line(27, 30, "Blue  :     ");
        print_shade_line(24, 50, "( Values must");
        print_shade_line(26, 50, "  not exceed 53 )");
        print_shade_line(24, 5, "Enter 99 to");
        print_shade_line(26, 5, "quit this page.");

        bool rejected = false;
        for (const MiddleEntry& entry : middle_entries) {
            float& number = this->*entry.target;
            read_shade_entry(entry.row, 38, number);
            if (number == quit_number) {
                quit_shade = 1;
                close_shade_pages();
                return;
            }
            if (number < 0 || number > 53) {
                rt.beep_sound();
                rejected = true;
                break;
            }
        }
        if (rejected) continue;
        // A black middle colour has no leading component to scale by.
        if (mid_r == 0 && mid_g == 0 && mid_b == 0) {
            rt.beep_sound();
            continue;
        }

        print_shade_line(23, 30, std::string(15, ' '));
        print_shade_line(25, 30, std::string(15, ' '));
        print_shade_line(27, 30, std::string(15, ' '));
        print_shade_line(24, 5, std::string(69, ' '));
        print_shade_line(26, 5, std::string(69, ' '));
        shading_step();
        shade_ramps();
        return;
    }
}

}  // namespace planner
