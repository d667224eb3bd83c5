/*
 * Builds the arrow key codes and compares keys, passing the caller's place to every runtime call.
 */
#include "planner/key_input.h"

namespace planner {

ArrowKeys arrow_keys(platform::Runtime& rt, platform::Where where) {
    ArrowKeys keys;
    keys.left = rt.concat_strings(rt.chr_string(0, where), "K", where);
    keys.right = rt.concat_strings(rt.chr_string(0, where), "M", where);
    keys.down = rt.concat_strings(rt.chr_string(0, where), "P", where);
    keys.up = rt.concat_strings(rt.chr_string(0, where), "H", where);
    return keys;
}

bool key_matches(platform::Runtime& rt, std::string_view key, std::string_view a, std::string_view b,
                 platform::Where where) {
    // An empty b is skipped, so the default never lets an empty key match.
    return rt.strings_equal(key, a, where) || (!b.empty() && rt.strings_equal(key, b, where));
}

}  // namespace planner
