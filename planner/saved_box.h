#pragma once

#include "platform/runtime.h"

namespace planner {

// Boxes shown over the screen that put back what they covered.

// The rectangle in the middle of the screen that the menu box, the colour file dialogs
// and the directory prompt take in turn, corners included: 307 by 139 pixels.
struct BoxRect {
    double left, top, right, bottom;
};
inline constexpr BoxRect middle_box{167, 126, 473, 264};

// Keeps the image under the rectangle in `saved`, clears the rectangle and frames it in
// attribute 1, which then stays the colour of the texts. The caller's place is passed
// on, so an error report names the box that opened.
void open_framed_box(platform::Runtime& rt, const BoxRect& box, platform::ImageBuffer& saved,
                     platform::Where where = platform::Where::current());

// Puts the image kept in `saved` back over the rectangle. The image goes back by
// exclusive or, so the rectangle is cleared first.
void close_saved_box(platform::Runtime& rt, const BoxRect& box, const platform::ImageBuffer& saved,
                     platform::Where where = platform::Where::current());

}  // namespace planner
