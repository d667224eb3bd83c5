#pragma once

#include <string>

namespace platform {

// The numbered errors of the runtime. Operations raise them; the runtime dispatches
// the first error of a step at the end of that step.
namespace error {
inline constexpr int illegal_function_call = 5;
inline constexpr int overflow = 6;
inline constexpr int out_of_memory = 7;
inline constexpr int subscript_out_of_range = 9;
inline constexpr int bad_file_name_or_number = 52;
inline constexpr int file_not_found = 53;
inline constexpr int file_already_open = 55;
inline constexpr int device_unavailable = 68;
inline constexpr int permission_denied = 70;
inline constexpr int disk_not_ready = 71;
inline constexpr int path_file_access_error = 75;
inline constexpr int path_not_found = 76;
}  // namespace error

// The runtime's message for an error number ("Illegal function call", ...);
// "Unprintable error" for a number it does not know.
std::string error_message(int number);

// Thrown to end the program: the end prompt's key, "No" in the unhandled-error box,
// the window closed, or a test script that has run out. Nothing catches it but the
// runtime's top level.
struct ProgramEnded {
    int exit_status = 0;
};

}  // namespace platform
