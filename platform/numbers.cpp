#include "platform/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

double round_half_even(double value) {
    if (!std::isfinite(value)) return value;
    // Worked out by hand rather than through the floating-point environment, so a
    // rounding mode changed elsewhere cannot change the result.
    const double below = std::floor(value);
    const double fraction = value - below;  // exact: both lie within one binade step
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// Plain decimal or exponent form. Whole and mixed numbers stay plain while the decimal
// exponent is at most 6 (up to 9999999). A number below 1 stays plain while its plain
// form needs at most 7 digits after the point, leading zeros included, so .0000001 and
// .0123456 are plain, but 1E-08 and 1.234567E-02 (which would need .01234567) are not:
// the plain form is used whenever it shows the 7 rounded digits no less exactly than the
// exponent form does.
std::string single_to_str(float value) {
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";

    std::string text = std::signbit(value) && value != 0 ? "-" : " ";
    if (value == 0) return text + "0";

    // The float's exact value rounded to 7 significant digits: "d.dddddde+XX".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.6e", std::fabs(static_cast<double>(value)));
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 6);
    const int exponent = std::atoi(buffer + 9);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    if (exponent >= 0 && exponent <= 6) {
        if (count <= exponent + 1) {
            text += digits;
            text.append(static_cast<size_t>(exponent + 1 - count), '0');
        } else {
            text += digits.substr(0, static_cast<size_t>(exponent + 1));
            text += '.';
            text += digits.substr(static_cast<size_t>(exponent + 1));
        }
        return text;
    }
    if (exponent < 0 && (-exponent - 1) + count <= 7) {
        text += '.';
        text.append(static_cast<size_t>(-exponent - 1), '0');
        text += digits;
        return text;
    }
    text += digits[0];
    if (count > 1) {
        text += '.';
        text += digits.substr(1);
    }
    // A single's decimal exponent lies within -45..38, so two digits always do.
    const int magnitude = std::abs(exponent);
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

namespace {

// The text with its blanks and tabs left out, since they count nowhere in a number.
std::string without_blanks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t') kept += c;
    return kept;
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

// &H, &O or &B: a whole number of 16 bits, read as two's complement (&HFFFF is -1).
// A number that needs more than 16 bits is an overflow and gives 0; leading zeros
// do not count, so &H0000FF is 255.
ValResult prefixed(const std::string& text) {
    ValResult result;
    if (text.size() < 2) return result;
    int base = 0;
    switch (text[1]) {
        case 'H':
        case 'h':
            base = 16;
            break;
        case 'O':
        case 'o':
            base = 8;
            break;
        case 'B':
        case 'b':
            base = 2;
            break;
        default:
            return result;
    }
    long value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const int digit = digit_value(text[i]);
        if (digit >= base) break;
        value = value * base + digit;
        if (value > 0xFFFF) {
            result.error = 6;
            return result;
        }
    }
    result.value = static_cast<double>(value > 0x7FFF ? value - 0x10000 : value);
    return result;
}

}  // namespace

ValResult val_function(std::string_view original) {
    const std::string text = without_blanks(original);
    if (!text.empty() && text[0] == '&') return prefixed(text);

    // The number is rebuilt in a normal form for strtod, which rounds it correctly.
    std::string number;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    bool any_digit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        number += text[i++];
        any_digit = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += '.';
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            any_digit = true;
        }
    }
    if (!any_digit) return {};

    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        long exponent = 0;
        bool exponent_digits = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            // Held far beyond any double's range but short of overflowing the counter.
            if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
            exponent_digits = true;
            ++j;
        }
        // "1E" and "1E-" are the number 1 followed by text that does not fit.
        if (exponent_digits) {
            number += 'e';
            number += std::to_string(negative ? -exponent : exponent);
        }
    }
    // Beyond the double range the result is an infinity; converting it to single
    // precision (to_single) then reports the overflow.
    return {std::strtod(number.c_str(), nullptr), 0};
}

// Error 6 for a magnitude beyond the single range, for infinities and for NaN, which no
// single-precision variable may hold; the value is then 0. A magnitude just above the
// largest single that still rounds down to it is that largest single.
SingleResult to_single(double value) {
    if (std::isnan(value)) return {0, 6};
    const double limit = 0x1.ffffffp127;  // halfway between FLT_MAX and the next power of 2
    if (std::fabs(value) >= limit) return {0, 6};
    if (std::fabs(value) > FLT_MAX) return {value > 0 ? FLT_MAX : -FLT_MAX, 0};
    return {static_cast<float>(value), 0};
}

// Error 6, with the value 0, outside -32768..32767 after rounding, and for NaN.
Int16Result to_int16(double value) {
    if (std::isnan(value)) return {0, 6};
    const double rounded = round_half_even(value);
    if (rounded < -32768 || rounded > 32767) return {0, 6};
    return {static_cast<int16_t>(rounded), 0};
}

}  // namespace platform
