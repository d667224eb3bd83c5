#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace planner {

// The two-character codes of the arrow keys: a zero character and the scan code letter.
struct ArrowKeys {
    std::string left, right, down, up;
};

// Builds the four arrow codes, left, right, down and up in turn, each as its own steps.
// The caller's place is passed on, so an error report names the loop that asked.
ArrowKeys arrow_keys(platform::Runtime& rt, platform::Where where = platform::Where::current());

// Whether the key is `a`, or `b` when one is given; letters are compared exactly, so a
// command names both of its cases.
bool key_matches(platform::Runtime& rt, std::string_view key, std::string_view a, std::string_view b = {},
                 platform::Where where = platform::Where::current());

}  // namespace planner
