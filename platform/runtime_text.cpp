#include <cmath>

#include "platform/runtime.h"

namespace platform {

std::string Runtime::single_to_str(float value, Where) {
    std::string text = platform::single_to_str(value);
    boundary();
    return text;
}

// A code outside 0..255 after rounding (or no number at all) gives the empty text and error 5.
std::string Runtime::chr_string(double code, Where where) {
    std::string text;
    const double rounded = round_half_even(code);
    if (std::isnan(rounded) || rounded < 0 || rounded > 255)
        fail(error::illegal_function_call, where);
    else
        text.assign(1, static_cast<char>(static_cast<unsigned char>(rounded)));
    boundary();
    return text;
}

std::string Runtime::concat_strings(std::string_view a, std::string_view b, Where) {
    std::string text;
    text.reserve(a.size() + b.size());
    text.append(a);
    text.append(b);
    boundary();
    return text;
}

bool Runtime::strings_equal(std::string_view a, std::string_view b, Where) {
    const bool equal = a == b;
    boundary();
    return equal;
}

// A prefixed number too long for 16 bits raises error 6 and gives 0.
double Runtime::val_function(std::string_view text, Where where) {
    const ValResult result = platform::val_function(text);
    if (result.error != 0) fail(result.error, where);
    boundary();
    return result.value;
}

}  // namespace platform
