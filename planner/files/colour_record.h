#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime.h"

namespace planner {

// The 12-byte record of a colour file, all numbers little-endian:
//   bytes 0-1  reserved, always written as 0 and ignored on reading
//   bytes 2-3  blue level   (signed 16-bit)
//   bytes 4-5  green level  (signed 16-bit)
//   bytes 6-7  red level    (signed 16-bit)
//   bytes 8-11 colour value (IEEE 754 single precision, as the palette state holds it)
// Record n of the file lies at byte (n - 1) * 12; records 2 to 15 hold boxes 1 to 14.
namespace colour_record {

inline constexpr size_t reserved_offset = 0;
inline constexpr size_t blue_offset = 2;
inline constexpr size_t green_offset = 4;
inline constexpr size_t red_offset = 6;
inline constexpr size_t value_offset = 8;

int16_t read_int16(const platform::Record& record, size_t offset);
void write_int16(platform::Record& record, size_t offset, int16_t field);

// The colour value's bits are copied as they are: a value that is no number stays one.
float read_single(const platform::Record& record, size_t offset);
void write_single(platform::Record& record, size_t offset, float value);

// Stores a level rounded half to even; returns 6 (overflow) and leaves the field as it
// was when the level does not fit 16 bits.
int write_level(platform::Record& record, size_t offset, float level);

// A level field as the palette state holds it.
inline float read_level(const platform::Record& record, size_t offset) {
    return static_cast<float>(read_int16(record, offset));
}

}  // namespace colour_record
}  // namespace planner
