/*
 * Holds Scribora's three sample texts, each of three lines placed on rows 6, 8 and 10.
 */
#include "planner/data/scribora_samples.h"

namespace planner::data {

// The outer array picks the sample; each inner array lists its lines from top to bottom.
const std::array<SampleText, 3> scribora_sample_texts = {{
    {{
        {6, 4, "Bright letters on a quiet ground"},
        {8, 4, "rest the eyes through a long day"},
        {10, 9, "at the display."},
    }},
    {{
        {6, 4, "Good morning "},
        {8, 4, "Files are kept  "},
        {10, 4, "Then press any key.  "},
    }},
    {{
        {6, 4, "Pick a text colour that stands clear"},
        {8, 4, "of every menu and every box.               "},
        {10, 4, "Then step its levels until it reads easily."},
    }},
}};

}  // namespace planner::data
