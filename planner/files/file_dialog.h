#pragma once

#include <initializer_list>
#include <string_view>

#include "planner/planner.h"

namespace planner {

// A text of a dialog at its text row and column.
struct DialogText {
    double row;
    double column;
    std::string_view text;
};

// Shows the colour file dialog over whatever the screen holds: the rectangle under it
// is kept in box_save, cleared and framed, the texts printed, and a name read into
// file_name at row 12, column 27. The rectangle is then put back exactly as it was.
void ask_file_name(Planner& planner, std::initializer_list<DialogText> texts);

// "C", "c" and the empty line cancel a dialog; any other text names a file.
bool file_name_cancels(Planner& planner);

// Runs the file work of a dialog on file 1. Should the planner's error fallback abandon
// the dialog on the way, file 1 is closed as the dialog unwinds, so that later dialogs
// can still open their files.
template <typename Work>
void with_colour_file(Planner& planner, Work&& work) {
    try {
        work();
    } catch (const Transfer&) {
        planner.rt.close_file();
        throw;
    }
}

}  // namespace planner
