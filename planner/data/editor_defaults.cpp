/*
 * Fills in the editor's starting colours: one entry for each box slot and one for the background.
 */
#include "planner/data/editor_defaults.h"

namespace planner::data {

const std::array<SlotColour, 14> editor_box_defaults = {{
    {2, 36, 49, 25, 1650980},
    {3, 63, 55, 34, 2242367},
    {4, 0, 27, 7, 465664},
    {5, 59, 47, 0, 12091},
    {6, 38, 30, 15, 990758},
    {7, 34, 51, 46, 3027746},
    {8, 63, 45, 32, 2108735},
    {9, 0, 31, 30, 1974016},
    {10, 47, 27, 0, 6959},
    {11, 32, 15, 0, 3872},
    {12, 37, 45, 53, 3484965},
    {13, 54, 30, 28, 1842742},
    {14, 0, 0, 38, 2490368},
    {15, 38, 0, 0, 38},
}};

// Example: 31*65536 + 31*256 + 31 = 2039583.
const SlotColour editor_background_default = {20, 31, 31, 31, 2039583};

}  // namespace planner::data
