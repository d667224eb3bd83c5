/*
 * Opens and closes the middle-screen boxes: one buffer carries the covered image from the opening
 * to the closing.
 */
#include "planner/saved_box.h"

namespace planner {

void open_framed_box(platform::Runtime& rt, const BoxRect& box, platform::ImageBuffer& saved,
                     platform::Where where) {
    rt.graphics_get(box.left, box.top, box.right, box.bottom, saved, where);
    rt.draw_line(box.left, box.top, box.right, box.bottom, 0, platform::Shape::filled_box, where);
    rt.draw_line(box.left, box.top, box.right, box.bottom, 1, platform::Shape::box, where);
    rt.set_color(1, where);
}

void close_saved_box(platform::Runtime& rt, const BoxRect& box, const platform::ImageBuffer& saved,
                     platform::Where where) {
    // Clearing the rectangle to attribute 0 first means the exclusive-or put leaves exactly the
    // kept image.
    rt.draw_line(box.left, box.top, box.right, box.bottom, 0, platform::Shape::filled_box, where);
    rt.graphics_put(box.left, box.top, saved, where);
}

}  // namespace planner
