#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace platform::window {

// A rectangle of the page, in page pixels.
struct PageArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The unhandled-error box as the window shows it: drawn over the page in the page's
// 8 x 16 font, centred, with a title line, the report's text and the buttons Yes and No.
// It lives in the window's picture only; the page and its palette stay as they are.
// It knows nothing of SDL: the window hands it keys, and mouse positions in page
// pixels, and has it drawn into its picture of the page.
class ErrorBox {
public:
    enum class Button { yes, no };
    // The keys the box answers to; every other key does nothing.
    enum class Key { yes, no, press_focused, focus_next, focus_previous };

    explicit ErrorBox(const ErrorReport& report);

    // Each returns the answer once the box is answered: true for Yes.
    std::optional<bool> key_pressed(Key key);
    // A click presses a button when the mouse button goes down and comes up on it;
    // going down on a button also moves the focus there.
    void mouse_pressed(int x_px, int y_px);
    std::optional<bool> mouse_released(int x_px, int y_px);

    Button focused() const { return focused_; }
    const PageArea& area() const { return area_; }
    PageArea button_area(Button button) const;
    // The title line and the lines of text, as shown.
    const std::string& title() const { return title_; }
    const std::vector<std::string>& lines() const { return lines_; }

    // Draws the box into a picture of the page: page_height_px rows of page_width_px
    // pixels (0xAARRGGBB), pitch_pixels apart. Nothing outside area() is written.
    void draw(uint32_t* pixels, int pitch_pixels) const;

private:
    std::optional<Button> button_at(int x_px, int y_px) const;

    std::string title_;
    std::vector<std::string> lines_;
    PageArea area_;
    Button focused_ = Button::yes;
    std::optional<Button> mouse_down_on_;
};

// The text of the unhandled-error box: the failing line, the message and the question.
std::string error_box_text(const ErrorReport& report);

}  // namespace platform::window
