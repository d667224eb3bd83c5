#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/runtime.h"

namespace planner {

// Prints the items one after the other at the cursor, each moved to the next row first
// when it does not fit the rest of the row; ends the line when asked. Every call passes
// the caller's place on, so an error report names the line that printed.
void print_items(platform::Runtime& rt, std::initializer_list<std::string_view> items, bool end_line,
                 platform::Where where = platform::Where::current());

// Places the cursor at a text row and column, prints the items and ends the line.
void print_at(platform::Runtime& rt, double row, double column, std::initializer_list<std::string_view> items,
              platform::Where where = platform::Where::current());

// A timed wait: reads the timer until a reading reaches start + interval. The sum is
// formed in double precision and compared in single precision; a reading below the
// start means midnight has passed and counts 86,400 s more.
void wait_from(platform::Runtime& rt, float start, double interval,
               platform::Where where = platform::Where::current());

// Whether a timer reading ends a wait that started at `start`.
bool wait_is_over(float start, float reading, double interval);

}  // namespace planner
