/*
 * Pins the number routines of platform/numbers.h with tables and seeded random checks.
 * single_to_str gives a sign column (a space or a minus), at most 7 significant digits, no zero
 * before the point, and E notation once the plain form would need more digits. val_function reads
 * text leniently: it skips blanks and stops at the first character it cannot use, and only the &H,
 * &O and &B forms report error 6. round_half_even, to_int16 and to_single send halves to the even
 * neighbour and report 6 when a value does not fit, and error_message maps error numbers to texts
 * with a fallback.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/errors.h"

using namespace platform;

namespace {

// One row of the table: a single and the exact text single_to_str must give for it, sign column
// included.
struct StrCase {
    float value;
    const char* text;
};

// Negative zero prints as " 0" with no minus, and 10000000 is the first whole number that needs 8
// digits, so it is the first to switch to E form.
TEST(NumbersSingleToStr, Table) {
    const StrCase cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {1.0f, " 1"},
        {-1.0f, "-1"},
        {36.0f, " 36"},
        {4144959.0f, " 4144959"},
        {1650980.0f, " 1650980"},
        {2039583.0f, " 2039583"},
        {9999999.0f, " 9999999"},
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {1.5f, " 1.5"},
        {-1.25f, "-1.25"},
        {123.456f, " 123.456"},    // the float is 123.456001..., 7 digits hide the tail
        {1234567.5f, " 1234568"},  // rounded to 7 significant digits
        {10000000.0f, " 1E+07"},
        {-10000000.0f, "-1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {16777216.0f, " 1.677722E+07"},
        {FLT_MAX, " 3.402823E+38"},
        {0.1f, " .1"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {-1.0f / 3.0f, "-.3333333"},
        // Below 1 the plain form is kept while it needs at most 7 digits after the point.
        {0.01f, " .01"},
        {0.0001f, " .0001"},
        {0.0123456f, " .0123456"},
        {0.01234567f, " 1.234567E-02"},
        {1e-7f, " .0000001"},
        {1e-8f, " 1E-08"},
        {-1.5e-8f, "-1.5E-08"},
        {1.234567e-5f, " 1.234567E-05"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    };
    for (const auto& c : cases) EXPECT_EQ(single_to_str(c.value), c.text) << "value " << c.value;
}

// Only non-empty text is required here; the spelling for infinity and NaN is left open.
TEST(NumbersSingleToStr, NonFiniteGivesSomeText) {
    EXPECT_FALSE(single_to_str(std::numeric_limits<float>::infinity()).empty());
    EXPECT_FALSE(single_to_str(-std::numeric_limits<float>::infinity()).empty());
    EXPECT_FALSE(single_to_str(std::numeric_limits<float>::quiet_NaN()).empty());
}

// Every finite float, printed and read back, lands within the 7 printed digits.
TEST(NumbersSingleToStr, ReadsBackThroughVal) {
    // A fixed seed, so a failing pattern comes back on every run.
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns are uniform in bits rather than in size, so subnormals and every
        // exponent turn up.
        const uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string text = single_to_str(value);
        ASSERT_TRUE(text[0] == ' ' || text[0] == '-') << text;
        // The longest form, such as "-1.234568E-45", has 13 characters, so 14 is a bound the
        // printer must stay within.
        ASSERT_LE(text.size(), 14u) << text;
        const ValResult back = val_function(text);
        ASSERT_EQ(back.error, 0) << text;
        // A relative tolerance of half a unit in the 7th digit, worst when the leading digit is 1:
        // 1.0000005 printed as " 1" is off by 5e-7. The extra 1e-13 leaves slack for double
        // rounding.
        const double scale = std::fabs(static_cast<double>(value));
        EXPECT_LE(std::fabs(back.value - value), scale * 5.000001e-7) << text;
    }
}

struct ValCase {
    const char* text;
    double value;
    int error;
};

// Blanks are skipped inside a number ("1 2" is 12), and a comma ends it. Prefixed numbers are
// 16-bit patterns, so &H8000 wraps to -32768, leading zeros as in &H0000FF cost no width, and 17
// significant bits as in &H10000 give error 6 with value 0. A minus before & yields 0.
TEST(NumbersVal, Table) {
    const double inf = std::numeric_limits<double>::infinity();
    const ValCase cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"3abc", 3, 0},
        {"2.5", 2.5, 0},
        {"99.0", 99, 0},
        {"1e", 1, 0},
        {"1E-", 1, 0},
        {"1 2", 12, 0},
        {" 3", 3, 0},
        {"\t3", 3, 0},
        {"- 4", -4, 0},
        {"1 E 2", 100, 0},
        {"1,2", 1, 0},
        {"1.5E3", 1500, 0},
        {"1.5D3", 1500, 0},
        {"1.5d+3", 1500, 0},
        {"15e-1", 1.5, 0},
        {"-.5", -0.5, 0},
        {"+7", 7, 0},
        {".", 0, 0},
        {"-", 0, 0},
        {"--5", 0, 0},
        {"1.2.3", 1.2, 0},
        {"E5", 0, 0},
        {"0.1", 0.1, 0},
        {"123456789012345678901234567890", 1.2345678901234568e29, 0},
        {"1E400", inf, 0},
        {"-1E400", -inf, 0},
        {"1E-400", 0, 0},
        {"1E99999999999999999999999", inf, 0},
        {"0E99999999999999999999999", 0, 0},
        {"&HFF", 255, 0},
        {"&hff", 255, 0},
        {"&O17", 15, 0},
        {"&B101", 5, 0},
        {"&H", 0, 0},
        {"&", 0, 0},
        {"&Q1", 0, 0},
        {"& H 1 0", 16, 0},
        {"&HFFG", 255, 0},
        {"&O18", 1, 0},
        {"&B12", 1, 0},
        {"&H7FFF", 32767, 0},
        {"&H8000", -32768, 0},
        {"&HFFFF", -1, 0},
        {"&H0000FF", 255, 0},
        {"&O177777", -1, 0},
        {"&B1111111111111111", -1, 0},
        {"&H12345", 0, 6},
        {"&H10000", 0, 6},
        {"&O200000", 0, 6},
        {"&B10000000000000000", 0, 6},
        {"-&H10", 0, 0},
    };
    for (const auto& c : cases) {
        const ValResult result = val_function(c.text);
        // Exact double equality, so "0.1" must read to the same double as the literal 0.1, and the
        // 30-digit string to its correctly rounded value.
        EXPECT_EQ(result.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(result.error, c.error) << '"' << c.text << '"';
    }
}

// Random byte strings, many of them close to numbers: never a crash or hang, only error 6
// and only for a prefixed number, and blanks put anywhere change nothing.
TEST(NumbersVal, FuzzedText) {
    // The alphabet leans toward number characters, and one byte in eight is drawn from all 256
    // values so that odd bytes turn up too.
    const std::string alphabet = "0123456789+-.eEdD&HhOoBbFf \t,x";
    std::mt19937 random(2024);
    for (int i = 0; i < 30000; ++i) {
        std::string text;
        // Lengths run from 0 to 39, so the empty string is included.
        const int length = static_cast<int>(random() % 40);
        for (int j = 0; j < length; ++j) {
            if (random() % 8 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += alphabet[random() % alphabet.size()];
        }
        const ValResult result = val_function(text);
        ASSERT_TRUE(result.error == 0 || result.error == 6) << text;
        if (result.error == 6) {
            ASSERT_EQ(result.value, 0) << text;
            ASSERT_NE(text.find('&'), std::string::npos) << text;
        }
        // The same characters with blanks inserted after random ones must give an identical value
        // and error, because blanks are skipped anywhere.
        std::string spaced;
        for (char c : text) {
            spaced += c;
            if (random() % 3 == 0) spaced += random() % 2 ? ' ' : '\t';
        }
        const ValResult again = val_function(spaced);
        ASSERT_EQ(again.error, result.error) << text;
        ASSERT_EQ(again.value, result.value) << text;
    }
}

// 0.49999999999999994 is the largest double below 0.5 and must round to 0, not up to 1. Doubles
// from 2^52 up, such as 4503599627370497, are already whole and must come back unchanged.
TEST(NumbersRounding, HalfToEven) {
    const std::pair<double, double> cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {3.4999, 3},
        {3.5001, 4},
        {-3.4999, -3},
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300},
    };
    for (const auto& [value, rounded] : cases) EXPECT_EQ(round_half_even(value), rounded) << value;
    EXPECT_TRUE(std::isnan(round_half_even(std::nan(""))));
    EXPECT_EQ(round_half_even(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
}

// The range check comes after rounding: 32767.5 rounds to the even 32768, which overflows, while
// -32768.5 rounds to the even -32768, which fits.
TEST(NumbersConversion, ToInt16Edges) {
    struct Case {
        double value;
        int16_t result;
        int error;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {32767, 32767, 0}, {32767.4, 32767, 0}, {32767.5, 0, 6},        // rounds to 32768
        {32768, 0, 6},     {-32768, -32768, 0}, {-32768.5, -32768, 0},  // halves go to the even neighbour
        {-32768.6, 0, 6},  {-32769, 0, 6},      {2.5, 2, 0},           {-3.5, -4, 0},
        {inf, 0, 6},       {-inf, 0, 6},        {std::nan(""), 0, 6},
    };
    for (const auto& c : cases) {
        const Int16Result result = to_int16(c.value);
        EXPECT_EQ(result.error, c.error) << c.value;
        EXPECT_EQ(result.value, c.result) << c.value;
    }
}

// 1e-50 underflows to 0 without error. FLT_MAX is 0x1.fffffep127 and the next power is 2^128, so
// 0x1.ffffffp127 is the midpoint between them and a tie that goes to the even 2^128, which
// overflows. The slightly smaller 0x1.fffffefp127 rounds back to FLT_MAX.
TEST(NumbersConversion, ToSingle) {
    EXPECT_EQ(to_single(0.1).value, 0.1f);
    EXPECT_EQ(to_single(0.1).error, 0);
    EXPECT_EQ(to_single(1e-50).value, 0.0f);
    EXPECT_EQ(to_single(1e-50).error, 0);
    EXPECT_EQ(to_single(FLT_MAX).value, FLT_MAX);
    EXPECT_EQ(to_single(-0x1.fffffefp127).value, -FLT_MAX);  // rounds down to the largest single
    EXPECT_EQ(to_single(-0x1.fffffefp127).error, 0);
    for (double beyond : {0x1.ffffffp127, -0x1.ffffffp127, 1e39, -1e300,
                          std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(to_single(beyond).error, 6) << beyond;
        EXPECT_EQ(to_single(beyond).value, 0.0f) << beyond;
    }
}

// Any number outside the table, such as 0, 8, a negative number or 255, falls back to "Unprintable
// error".
TEST(NumbersErrors, Messages) {
    const std::pair<int, const char*> cases[] = {
        {5, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {55, "File already open"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {0, "Unprintable error"},
        {8, "Unprintable error"},
        {-1, "Unprintable error"},
        {255, "Unprintable error"},
    };
    for (const auto& [number, message] : cases) EXPECT_EQ(error_message(number), message) << number;
}

}  // namespace
