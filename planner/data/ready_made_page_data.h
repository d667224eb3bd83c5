#pragma once

#include <array>

#include "planner/data/palette_colour.h"

namespace planner::data {

// The page's own 16 palette entries: a grey background, the twelve hue swatches on
// attributes 1..12, and the colours of the texts, frames and brown-level swatches.
extern const std::array<PaletteColour, 16> ready_made_page_palette;

// The attributes that the page draws in besides the swatches.
inline constexpr int ready_made_label_attribute = 13;   // headings and labels
inline constexpr int ready_made_frame_attribute = 4;    // the four frames
inline constexpr int ready_made_prompt_attribute = 9;   // the two prompt texts
inline constexpr int ready_made_number_attribute = 15;  // palette numbers, "99", the entry

inline constexpr PlacedText ready_made_heading = {2, 30, "READY MADE PALETTES"};

// The explanation of the chart of palettes 1..36, in the label attribute.
extern const std::array<PlacedText, 5> ready_made_chart_labels;
// "(0)", "(1)", "(2)" beside the brown-level swatches.
extern const std::array<PlacedText, 3> ready_made_level_labels;
extern const std::array<FilledBox, 3> ready_made_level_swatches;
// Palettes 1..36: each number under the swatch of its hue, in the row of its brown level.
extern const std::array<PlacedText, 3> ready_made_number_rows;

// The groups 37..44, their labels in the label attribute and their numbers in the number
// attribute, one blank after each label.
extern const std::array<PlacedText, 5> ready_made_group_labels;
extern const std::array<PlacedText, 8> ready_made_group_numbers;

inline constexpr PlacedText ready_made_select_prompt = {26, 9, "Select palette #"};
inline constexpr PlacedText ready_made_close_prompt = {26, 43, "Select    to close this page."};
inline constexpr PlacedText ready_made_close_number = {26, 50, "99"};
inline constexpr int ready_made_entry_row = 26;
inline constexpr int ready_made_entry_column = 27;

}  // namespace planner::data
