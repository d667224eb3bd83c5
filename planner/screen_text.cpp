/*
 * Prints text at the cursor or at a given place, and waits on the timer by polling.
 */
#include "planner/screen_text.h"

namespace planner {

void print_items(platform::Runtime& rt, std::initializer_list<std::string_view> items, bool end_line,
                 platform::Where where) {
    for (std::string_view item : items) {
        rt.print_make_fit(item, where);
        rt.print_string(item, where);
    }
    if (end_line) rt.print_line_end(where);
}

void print_at(platform::Runtime& rt, double row, double column, std::initializer_list<std::string_view> items,
              platform::Where where) {
    rt.locate_cursor(row, column, where);
    print_items(rt, items, true, where);
}

bool wait_is_over(float start, float reading, double interval) {
    const float target = static_cast<float>(static_cast<double>(start) + interval);
    // Example: a start of 86399.5 and an interval of 1 give a target of 86400.5; a reading of 0.6
    // after midnight counts as 86400.6, so the wait is over.
    const float reading_on_start_day = reading < start ? reading + 86400.0f : reading;
    return reading_on_start_day >= target;
}

void wait_from(platform::Runtime& rt, float start, double interval, platform::Where where) {
    // The body is empty: the loop only reads the timer until the wait is over.
    while (!wait_is_over(start, rt.timer_function(where), interval)) {
    }
}

}  // namespace planner
