#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The one rounding used wherever a number becomes an integer: to the nearest
// whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double round_half_even(double value);

// A number as the runtime prints it: a blank (a minus sign when negative), then at
// most 7 significant digits with trailing zeros dropped, in plain decimal form while
// the decimal exponent is at most 6 (no point for a whole number, no 0 before the
// point of a number below 1), otherwise mantissa, "E", sign and two exponent digits.
// 10000000 gives " 1E+07", 0.5 gives " .5", -1.25 gives "-1.25".
std::string single_to_str(float value);

// The number that a text begins with. Blanks and tabs are skipped wherever they
// stand; an optional sign, digits with at most one point, an exponent with E or D;
// or &H, &O, &B prefixed whole numbers. A text without a number gives 0.
struct ValResult {
    double value = 0;
    int error = 0;  // 6 (overflow) for a prefixed number with too many digits
};
ValResult val_function(std::string_view text);

// A number as single precision, the way every numeric variable holds it.
// error 6 when its magnitude is beyond the single range.
struct SingleResult {
    float value = 0;
    int error = 0;
};
SingleResult to_single(double value);

// A number as a 16-bit integer field: rounded half to even; error 6 outside -32768..32767.
struct Int16Result {
    int16_t value = 0;
    int error = 0;
};
Int16Result to_int16(double value);

}  // namespace platform
