#include "planner/data/ready_made_page_data.h"

namespace planner::data {

const std::array<PaletteColour, 16> ready_made_page_palette = {{
    {0, 31, 31, 31, 2039583},  // background (grey)
    {1, 40, 0, 0, 40},         // hue swatches 1..12
    {2, 47, 20, 0, 5167},
    {3, 49, 30, 0, 7729},
    {4, 55, 41, 0, 10551},  // also the four frames
    {5, 56, 48, 0, 12344},
    {6, 46, 47, 10, 667438},
    {7, 0, 40, 0, 10240},
    {8, 0, 30, 34, 2235904},
    {9, 0, 0, 38, 2490368},  // also the two prompt texts
    {10, 19, 0, 36, 2359315},
    {11, 28, 0, 33, 2162716},
    {12, 38, 0, 28, 1835046},
    {13, 52, 41, 27, 1780020},  // headings and labels; brown level 1 swatch
    {14, 42, 30, 17, 1121834},  // brown level 2 swatch
    {15, 63, 63, 63, 4144959},  // palette numbers and the entry; brown level 0 swatch
}};

const std::array<PlacedText, 5> ready_made_chart_labels = {{
    {6, 5, "These thirty-six palettes are each shaded from light to dark."},
    {7, 5, "( twelve hues, at three brown levels  - 0, 1, 2 )"},
    {9, 5, "brown"},
    {10, 5, "level"},
    {10, 13, "hue:"},
}};

const std::array<PlacedText, 3> ready_made_level_labels = {{
    {12, 4, "(0)"},
    {14, 4, "(1)"},
    {16, 4, "(2)"},
}};

const std::array<FilledBox, 3> ready_made_level_swatches = {{
    {15, 56, 172, 80, 196},
    {13, 56, 204, 80, 228},
    {14, 56, 236, 80, 260},
}};

const std::array<PlacedText, 3> ready_made_number_rows = {{
    {12, 20, " 1    2    3    4    5    6    7    8    9   10   11   12"},
    {14, 20, "13   14   15   16   17   18   19   20   21   22   23   24"},
    {16, 20, "25   26   27   28   29   30   31   32   33   34   35   36"},
}};

const std::array<PlacedText, 5> ready_made_group_labels = {{
    {20, 5, "Around the color wheel:"},
    {20, 52, "Warms:        Browns:"},
    {21, 52, "Mids :"},
    {22, 52, "Cools:        Greys :"},
    {22, 7, "Pastels:       Medium:      Intense:"},
}};

const std::array<PlacedText, 8> ready_made_group_numbers = {{
    {22, 16, "37"},  // Pastels
    {22, 30, "38"},  // Medium
    {22, 44, "39"},  // Intense
    {20, 59, "40"},  // Warms
    {21, 59, "41"},  // Mids
    {22, 59, "42"},  // Cools
    {20, 74, "43"},  // Browns
    {22, 74, "44"},  // Greys
}};

}  // namespace planner::data
