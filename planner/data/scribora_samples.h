#pragma once

#include <array>

#include "planner/data/palette_colour.h"

namespace planner::data {

// The three sample texts of Scribora's text panel, three lines each, all inside the
// panel's frame (columns 3 to 46) and clear of its rows 3 and 4, where the TEXT: value
// panel stands. Trailing blanks are part of the lines.
using SampleText = std::array<PlacedText, 3>;
extern const std::array<SampleText, 3> scribora_sample_texts;

}  // namespace planner::data
