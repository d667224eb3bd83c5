/*
 * Tables where the editor prints each shown slot's levels and value lines, found by a linear
 * search over the slot.
 */
#include "planner/data/slot_positions.h"

namespace planner::data {

// Boxes use their slot as attribute; the background, slot 20, uses attribute 0.
const std::array<SlotPosition, 15> slot_positions = {{
    {2, 2, 5, 6, 6, 6},
    {3, 3, 5, 21, 6, 21},
    {4, 4, 5, 35, 6, 35},
    {5, 5, 5, 50, 6, 50},
    {6, 6, 5, 65, 6, 65},
    {7, 7, 12, 6, 13, 6},
    {8, 8, 12, 21, 13, 21},
    {9, 9, 12, 35, 13, 35},
    {10, 10, 12, 50, 13, 50},
    {11, 11, 12, 65, 13, 65},
    {12, 12, 19, 6, 20, 6},
    {13, 13, 19, 21, 20, 21},
    {14, 14, 19, 35, 20, 35},
    {15, 15, 19, 50, 20, 50},
    {20, 0, 27, 2, 28, 2},
}};

// A slot with a fraction matches nothing, so show_slot rounds the slot before asking.
const SlotPosition* find_slot_position(double slot) {
    for (const SlotPosition& position : slot_positions) {
        if (position.slot == slot) return &position;
    }
    return nullptr;
}

}  // namespace planner::data
