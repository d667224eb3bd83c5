/*
 * Defines Scribora's four planned colours with their default levels, marker rows and value-panel
 * places, a lookup by slot, and the six greys of the sample panels.
 */
#include "planner/data/scribora_defaults.h"

namespace planner::data {

const std::array<ScriboraItem, 4> scribora_items = {{
    {"B", "b", 16, 0, 0, 20, 20, 1315840, 20, {13, 13, "BACKGROUND:"}, 13, 26, 14, 26},
    {"T", "t", 17, 2, 0, 42, 43, 2828800, 21, {3, 13, "TEXT:"}, 3, 20, 4, 20},
    {"M", "m", 18, 4, 50, 33, 0, 8498, 22, {14, 55, "BOX:"}, 14, 63, 15, 63},
    {"I", "i", 19, 5, 55, 0, 0, 55, 23, {17, 55, "ITEMS:"}, 17, 63, 18, 63},
}};

// Slots are compared exactly, so a fractional slot such as 16.5 matches no item and gives nullptr.
const ScriboraItem* find_scribora_item(double slot) {
    for (const ScriboraItem& item : scribora_items)
        if (item.slot == slot) return &item;
    return nullptr;
}

const std::array<PaletteColour, 6> scribora_greys = {{
    {6, 30, 30, 30, 1973790},
    {7, 35, 35, 35, 2302755},
    {8, 25, 25, 25, 1644825},
    {9, 45, 45, 45, 2960685},
    {10, 20, 20, 20, 1315860},
    {11, 40, 40, 40, 2631720},
}};

}  // namespace planner::data
