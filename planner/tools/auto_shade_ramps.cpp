#include <cmath>
#include <string>

#include "planner/planner.h"

namespace planner {

namespace {

// Every product and quotient is a float the moment it is formed; the build keeps the
// compiler from fusing or widening them, so the last bit is the one the palette sees.
float quotient_or_zero(float dividend, float divisor) {
    // Only damaged ready-made data could bring a zero divisor here (a page never
    // does); such a channel gets 0 rather than an infinity or a NaN.
    if (divisor == 0) return 0;
    return dividend / divisor;
}

struct Channel {
    float& middle;
    float& light;
    float& dark;
};

// The light and dark ends of one channel that does not lead, from the leading middle value.
void scale_from_leader(const Channel& channel, float leading_middle) {
    const float scaled = 53.0f * channel.middle;
    channel.light = quotient_or_zero(scaled, leading_middle);
}

void darken_from_light(const Channel& channel) {
    if (channel.middle == 0) {
        channel.dark = 0;
        return;
    }
    const float square = channel.middle * channel.middle;
    channel.dark = quotient_or_zero(square, channel.light);
}

// floor((high - low) / divisor), each part a float.
float whole_step(float high, float low, float divisor) {
    const float difference = high - low;
    const float part = difference / divisor;
    return std::floor(part);
}

// How each box's levels come from an earlier box: box 1 is the middle colour, each
// row starts a light step above the row before it, and darkens by the dark step.
enum class RampFrom { middle, darker_than, lighter_than };

struct RampBox {
    int slot;
    RampFrom from;
    int source_slot;
};

constexpr RampBox ramp_boxes[] = {
    {2, RampFrom::middle, 0},        {3, RampFrom::darker_than, 2},   {4, RampFrom::darker_than, 3},
    {5, RampFrom::darker_than, 4},   {6, RampFrom::darker_than, 5},   {7, RampFrom::lighter_than, 2},
    {8, RampFrom::darker_than, 7},   {9, RampFrom::darker_than, 8},   {10, RampFrom::darker_than, 9},
    {11, RampFrom::darker_than, 10}, {12, RampFrom::lighter_than, 7}, {13, RampFrom::darker_than, 12},
    {14, RampFrom::darker_than, 13}, {15, RampFrom::darker_than, 14},
};

float ramp_level(RampFrom from, float middle, float source, float step_dark, float step_light) {
    switch (from) {
        case RampFrom::middle:
            return middle;
        case RampFrom::darker_than:
            return source - step_dark;
        case RampFrom::lighter_than:
            return source + step_light;
    }
    return middle;
}

}  // namespace

void Planner::shading_step() {
    const Channel red{mid_r, light_r, dark_r};
    const Channel green{mid_g, light_g, dark_g};
    const Channel blue{mid_b, light_b, dark_b};

    // Ties go to red, then to green.
    const Channel* leader = &blue;
    const Channel* others[2] = {&red, &green};
    if (mid_r >= mid_g && mid_r >= mid_b) {
        leader = &red;
        others[0] = &green;
        others[1] = &blue;
    } else if (mid_g >= mid_r && mid_g >= mid_b) {
        leader = &green;
        others[0] = &blue;
        others[1] = &red;
    }

    leader->light = 53;
    for (const Channel* other : others) scale_from_leader(*other, leader->middle);
    const float square = leader->middle * leader->middle;
    leader->dark = square / 53.0f;
    for (const Channel* other : others) darken_from_light(*other);
}

void Planner::shade_ramps() {
    step_dark_r = whole_step(mid_r, dark_r, 4);
    step_light_r = whole_step(light_r, mid_r, 2);
    step_dark_g = whole_step(mid_g, dark_g, 4);
    step_light_g = whole_step(light_g, mid_g, 2);
    step_dark_b = whole_step(mid_b, dark_b, 4);
    step_light_b = whole_step(light_b, mid_b, 2);

    // Each box, palette entry included, is finished before the next is computed. The
    // count runs on its own: a save dialog at a boundary in here sets the shared
    // loop_index, and must not cut the ramps short.
    for (const RampBox& box : ramp_boxes) {
        loop_index = static_cast<float>(box.slot);
        const int source = box.source_slot;
        blue_level[box.slot] = ramp_level(box.from, mid_b, blue_level[source], step_dark_b, step_light_b);
        green_level[box.slot] = ramp_level(box.from, mid_g, green_level[source], step_dark_g, step_light_g);
        red_level[box.slot] = ramp_level(box.from, mid_r, red_level[source], step_dark_r, step_light_r);

        const float blue_part = 65536.0f * blue_level[box.slot];
        const float green_part = green_level[box.slot] * 256.0f;
        const float blue_green = blue_part + green_part;
        const float value = blue_green + red_level[box.slot];
        palette_value[box.slot] = value;
        rt.set_palette_entry(box.slot, value);
    }
    loop_index = 16;

    // The value lines go blank until the editor's redisplay prints the new values.
    const std::string blanks(71, ' ');
    for (int row : {5, 6, 12, 13, 19, 20}) print_shade_line(row, 6, blanks);
    // The legend is printed afresh, which also removes a number the box chooser left.
    print_shade_line(15, 65, " 1  2  3  4  5");
    print_shade_line(16, 65, " 6  7  8  9 10");
    print_shade_line(17, 65, "11 12 13 14");
}

}  // namespace planner
