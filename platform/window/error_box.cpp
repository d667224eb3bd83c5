/*
 * Lays out and draws the unhandled-error box over the page in 32-bit pixels. The constructor wraps
 * the report text and sizes the box to its widest line, its title or its button row, within the
 * page margin, then centres it. button_area derives both buttons from that area. Keys and mouse
 * input move the focus or give an answer, true for Yes. draw paints the face, the title, the text
 * lines, the buttons and the frames, in that order.
 */
#include "platform/window/error_box.h"

#include <algorithm>

#include "platform/font.h"
#include "platform/page.h"

namespace platform::window {
namespace {

// Blank columns between the box's edge and its text.
constexpr int margin_columns = 2;
constexpr int button_columns = 8;
constexpr int button_gap_columns = 4;
// The box keeps a margin of the page around it, so that it is seen as a box over it.
constexpr int widest_columns = text_columns - 4;
constexpr int tallest_rows = text_rows - 2;
// The title row and a blank row above the text; a blank row, the buttons and a blank
// row below it.
constexpr int rows_above_text = 2;
constexpr int rows_below_text = 3;

constexpr uint32_t face_colour = 0xFFAAAAAAu;
constexpr uint32_t text_colour = 0xFF000000u;
constexpr uint32_t frame_colour = 0xFF000000u;
constexpr uint32_t title_face_colour = 0xFF0000AAu;
constexpr uint32_t title_text_colour = 0xFFFFFFFFu;
constexpr uint32_t button_face_colour = 0xFFFFFFFFu;
constexpr uint32_t focused_face_colour = 0xFF0000AAu;
constexpr uint32_t focused_text_colour = 0xFFFFFFFFu;

// The text cut into lines that fit the widest box; an empty line stays a line.
std::vector<std::string> wrapped_lines(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        // find gives npos past the last line break, and min turns that into the text's end.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        size_t from = 0;
        // A do-while keeps an empty paragraph as one empty line; a 150-character paragraph at
        // width 72 gives lines of 72, 72 and 6.
        do {
            lines.push_back(paragraph.substr(from, width));
            from += width;
        } while (from < paragraph.size());
        if (end == text.size()) break;
        start = end + 1;
    }
    // Too long a text loses lines from the middle: the question at its end stays.
    constexpr size_t most_lines = tallest_rows - rows_above_text - rows_below_text;
    constexpr size_t kept_at_end = 2;
    if (lines.size() > most_lines) {
        lines.erase(lines.begin() + (most_lines - kept_at_end), lines.end() - kept_at_end);
    }
    return lines;
}

// The area is not clipped, so it must lie inside the buffer; pitch_pixels is the number of pixels
// per row.
void fill(uint32_t* pixels, int pitch_pixels, const PageArea& area, uint32_t colour) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::fill_n(pixels + static_cast<size_t>(y) * pitch_pixels + area.x, area.width, colour);
    }
}

// A one-pixel frame on the area's own edge pixels.
void outline(uint32_t* pixels, int pitch_pixels, const PageArea& area, uint32_t colour) {
    fill(pixels, pitch_pixels, {area.x, area.y, area.width, 1}, colour);
    fill(pixels, pitch_pixels, {area.x, area.y + area.height - 1, area.width, 1}, colour);
    fill(pixels, pitch_pixels, {area.x, area.y, 1, area.height}, colour);
    fill(pixels, pitch_pixels, {area.x + area.width - 1, area.y, 1, area.height}, colour);
}

// Text in whole 8 x 16 cells from (x, y): glyph pixels in the text colour, the rest in
// the face colour.
void draw_text(uint32_t* pixels, int pitch_pixels, int x, int y, const std::string& text,
               uint32_t text_colour, uint32_t face) {
    for (const char c : text) {
        const Glyph& glyph = font_glyphs[static_cast<unsigned char>(c)];
        for (int row = 0; row < cell_height_px; ++row) {
            uint32_t* out = pixels + static_cast<size_t>(y + row) * pitch_pixels + x;
            for (int column = 0; column < cell_width_px; ++column) {
                // Glyph bit 7 is the leftmost pixel.
                out[column] = (glyph[row] & (0x80 >> column)) != 0 ? text_colour : face;
            }
        }
        x += cell_width_px;
    }
}

}  // namespace

std::string error_box_text(const ErrorReport& report) {
    return "Line: " + report.where + "\n" + report.message + "\n\nContinue?";
}

ErrorBox::ErrorBox(const ErrorReport& report)
    : lines_(wrapped_lines(error_box_text(report), widest_columns - 2 * margin_columns)) {
    // The narrowest box holds both buttons, their gap and both margins: 8 + 8 + 4 + 4 = 24
    // columns.
    size_t columns = 2 * button_columns + button_gap_columns + 2 * margin_columns;
    columns = std::max(columns, report.title.size() + 2 * margin_columns);
    for (const std::string& line : lines_) columns = std::max(columns, line.size() + 2 * margin_columns);
    // Capped at 76 columns; a longer title or line is cut to fit.
    columns = std::min<size_t>(columns, widest_columns);
    // The title keeps one column free at each side.
    title_ = report.title.substr(0, columns - 2);
    const int rows = rows_above_text + static_cast<int>(lines_.size()) + rows_below_text;
    const int width = static_cast<int>(columns) * cell_width_px;
    const int height = rows * cell_height_px;
    area_ = {(page_width_px - width) / 2, (page_height_px - height) / 2, width, height};
}

PageArea ErrorBox::button_area(Button button) const {
    const int columns = area_.width / cell_width_px;
    // The buttons are centred as a group, e.g. in a 30-column box Yes starts at column (30 - 20) /
    // 2 = 5 and No at 5 + 12 = 17.
    const int first_column = (columns - (2 * button_columns + button_gap_columns)) / 2;
    const int column = first_column + (button == Button::yes ? 0 : button_columns + button_gap_columns);
    // Second row from the bottom, so the last row stays blank.
    return {area_.x + column * cell_width_px, area_.y + area_.height - 2 * cell_height_px,
            button_columns * cell_width_px, cell_height_px};
}

std::optional<bool> ErrorBox::key_pressed(Key key) {
    switch (key) {
        case Key::yes: return true;
        case Key::no: return false;
        // Answers with whichever button holds the focus.
        case Key::press_focused: return focused_ == Button::yes;
        case Key::focus_next:
        case Key::focus_previous:
            // Two buttons: either way the focus goes to the other one.
            focused_ = focused_ == Button::yes ? Button::no : Button::yes;
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ErrorBox::Button> ErrorBox::button_at(int x_px, int y_px) const {
    for (const Button button : {Button::yes, Button::no}) {
        if (button_area(button).contains(x_px, y_px)) return button;
    }
    return std::nullopt;
}

void ErrorBox::mouse_pressed(int x_px, int y_px) {
    // A press off both buttons clears the pressed button and leaves the focus as it was.
    mouse_down_on_ = button_at(x_px, y_px);
    if (mouse_down_on_) focused_ = *mouse_down_on_;
}

std::optional<bool> ErrorBox::mouse_released(int x_px, int y_px) {
    const std::optional<Button> down_on = mouse_down_on_;
    mouse_down_on_.reset();
    // A click counts only when released on the button it was pressed on; a release anywhere else
    // cancels it.
    if (!down_on || button_at(x_px, y_px) != down_on) return std::nullopt;
    return *down_on == Button::yes;
}

void ErrorBox::draw(uint32_t* pixels, int pitch_pixels) const {
    fill(pixels, pitch_pixels, area_, face_colour);
    const int columns = area_.width / cell_width_px;

    fill(pixels, pitch_pixels, {area_.x, area_.y, area_.width, cell_height_px}, title_face_colour);
    // Centred on the title row; with an odd spare column the extra one falls on the right.
    const int title_column = (columns - static_cast<int>(title_.size())) / 2;
    draw_text(pixels, pitch_pixels, area_.x + title_column * cell_width_px, area_.y, title_,
              title_text_colour, title_face_colour);

    int y = area_.y + rows_above_text * cell_height_px;
    for (const std::string& line : lines_) {
        draw_text(pixels, pitch_pixels, area_.x + margin_columns * cell_width_px, y, line, text_colour,
                  face_colour);
        y += cell_height_px;
    }

    for (const Button button : {Button::yes, Button::no}) {
        const PageArea at = button_area(button);
        const bool focused = button == focused_;
        const uint32_t face = focused ? focused_face_colour : button_face_colour;
        const std::string label = button == Button::yes ? "Yes" : "No";
        fill(pixels, pitch_pixels, at, face);
        const int label_column = (button_columns - static_cast<int>(label.size())) / 2;
        draw_text(pixels, pitch_pixels, at.x + label_column * cell_width_px, at.y, label,
                  focused ? focused_text_colour : text_colour, face);
        // The frame is drawn after the face and label so that their fills do not cover it.
        outline(pixels, pitch_pixels, at, frame_colour);
    }
    // The box frame is drawn last so that it stays over every fill at the box's edge.
    outline(pixels, pitch_pixels, area_, frame_colour);
}

}  // namespace platform::window
