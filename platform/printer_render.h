#pragma once

#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace platform {

// A printer page of 60 lines of 80 columns as a picture: black text in the screen
// font on white, with a margin.
RgbImage render_printer_page(const std::vector<std::string>& lines);

}  // namespace platform
