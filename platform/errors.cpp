/*
 * Maps a runtime error number to its message by searching a fixed table of number and message
 * pairs in order; any number the table lacks, such as 0, 1, 8 or a negative number, gets the
 * fallback text.
 */
#include "platform/errors.h"

#include <array>
#include <utility>

namespace platform {

std::string error_message(int number) {
    // The search below takes the first match, so a number listed twice would always give its first
    // message; the ascending order is only for reading.
    static constexpr std::array<std::pair<int, const char*>, 35> messages{{
        {2, "Syntax error"},
        {3, "RETURN without GOSUB"},
        {4, "Out of DATA"},
        {5, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "Duplicate definition"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {16, "String formula too complex"},
        {19, "No RESUME"},
        {20, "RESUME without error"},
        {24, "Device timeout"},
        {25, "Device fault"},
        {27, "Out of paper"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk-media error"},
        {75, "Path/File access error"},
        {76, "Path not found"},
    }};
    for (const auto& [code, message] : messages)
        if (code == number) return message;
    // Reached for every number missing from the table above.
    return "Unprintable error";
}

}  // namespace platform
