/*
 * Packs and unpacks the fields of a colour record at given byte offsets, least significant byte
 * first.
 */
#include "planner/files/colour_record.h"

#include <bit>
#include <cstring>

namespace planner::colour_record {

int16_t read_int16(const platform::Record& record, size_t offset) {
    const auto low = static_cast<uint16_t>(record[offset]);
    const auto high = static_cast<uint16_t>(record[offset + 1]);
    // The low byte comes first: bytes 0x2C, 0x01 read as 300, and bytes 0xFF, 0xFF read as -1
    // through the unsigned-to-signed cast.
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

void write_int16(platform::Record& record, size_t offset, int16_t field) {
    const auto bits = static_cast<uint16_t>(field);
    record[offset] = static_cast<uint8_t>(bits & 0xFF);
    record[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

float read_single(const platform::Record& record, size_t offset) {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    // The four bytes are joined low first and their bits are reinterpreted rather than converted,
    // so a stored pattern comes back exactly.
    return std::bit_cast<float>(bits);
}

void write_single(platform::Record& record, size_t offset, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

int write_level(platform::Record& record, size_t offset, float level) {
    const platform::Int16Result field = platform::to_int16(level);
    // A conversion error is returned before anything is written, so both bytes keep their old
    // contents.
    if (field.error != 0) return field.error;
    write_int16(record, offset, field.value);
    return 0;
}

}  // namespace planner::colour_record
