#pragma once

namespace planner::data {

// One palette entry of a fixed palette: its attribute, its three levels and the colour
// value 65536*blue + 256*green + red that is passed to the palette.
struct PaletteColour {
    int attribute;
    float red;
    float green;
    float blue;
    float value;
};

// A filled box between two pixel corners, both included.
struct FilledBox {
    int attribute;
    int x1;
    int y1;
    int x2;
    int y2;
};

// A text at a text position.
struct PlacedText {
    int row;
    int column;
    const char* text;
};

}  // namespace planner::data
