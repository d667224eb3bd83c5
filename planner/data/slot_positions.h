#pragma once

#include <array>

namespace planner::data {

// Where a slot's two lines stand: its levels line, and its value line one row below.
struct SlotPosition {
    int slot;
    int attribute;  // the palette entry that shows the slot in the editor
    int levels_row;
    int levels_column;
    int value_row;
    int value_column;
};

// Boxes 1..14 (slots 2..15) in order, then the background (slot 20).
extern const std::array<SlotPosition, 15> slot_positions;

// The position of a slot, or nullptr for a slot the editor does not show.
const SlotPosition* find_slot_position(double slot);

}  // namespace planner::data
