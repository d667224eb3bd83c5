/*
 * Keeps a page of one attribute byte per pixel, plus a palette, and draws on it: text in fixed
 * cells at a cursor, lines and boxes, a scanline flood fill, turtle command strings, and images
 * copied out and XORed back in a four-plane layout. Each operation that takes caller values rounds
 * them half to even and checks their range. On failure it returns an error code and leaves the
 * page alone; it returns 0 on success. Text and lines share `foreground_`. The turtle keeps its
 * own point and attribute, which `set_color` and the C and P commands also set. `set_mode_12`
 * resets all of this state and is run by the constructor.
 */
#include "platform/screen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/errors.h"
#include "platform/font.h"
#include "platform/numbers.h"

namespace platform {

namespace {

constexpr int text_area_rows = 29;  // rows 1..29 scroll; row 30 stands apart

// A whole number from a value the caller passes, rounded half to even; empty when the
// value is not a number or lies outside low..high.
std::optional<int> whole_in_range(double value, int low, int high) {
    // Rounding is half to even, so 2.5 gives 2 and 3.5 gives 4; NaN and infinities fail `isfinite`
    // and give nothing.
    double rounded = round_half_even(value);
    if (!std::isfinite(rounded) || rounded < low || rounded > high) return std::nullopt;
    return static_cast<int>(rounded);
}

// Drawing coordinates are 16-bit integers; a coordinate beyond them overflows.
std::optional<int> coordinate(double value) { return whole_in_range(value, -32768, 32767); }

// Drawing clips against this test one pixel at a time, so coordinates far off the page are
// harmless to `put_pixel`.
bool on_page(int x, int y) { return x >= 0 && x < page_width_px && y >= 0 && y < page_height_px; }

}  // namespace

// A new Screen therefore starts cleared, with the default palette, the cursor at row 1 column 1
// and the turtle at the centre.
Screen::Screen() { set_mode_12(); }

void Screen::set_mode_12() {
    clear();
    reset_palette();
    foreground_ = 15;
    // The centre is found by integer division, so an odd width would round down.
    turtle_x_ = page_width_px / 2;
    turtle_y_ = page_height_px / 2;
    turtle_attribute_ = 15;
}

// Only the palette is reset; the pixel attributes stay as they are.
void Screen::reset_palette() { page_.palette = default_palette; }

int Screen::set_palette_entry(double attribute, double value) {
    std::optional<int> entry = whole_in_range(attribute, 0, attribute_count - 1);
    if (!entry) return error::illegal_function_call;
    double rounded = round_half_even(value);
    // The bound keeps the conversion through int64_t defined. For example -1 becomes 0xFFFFFFFF
    // and is then accepted only if `colour_value_bits` covers every one of those bits.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 4294967296.0) return error::illegal_function_call;
    // The value as the 32-bit integer it is stored in; a negative value sets the high bits.
    auto bits = static_cast<uint32_t>(static_cast<int64_t>(rounded));
    if ((bits & ~colour_value_bits) != 0) return error::illegal_function_call;
    page_.palette[static_cast<size_t>(*entry)] = bits;
    return 0;
}

int Screen::set_color(double attribute) {
    std::optional<int> value = whole_in_range(attribute, 0, attribute_count - 1);
    if (!value) return error::illegal_function_call;
    foreground_ = *value;
    // The turtle draws in the foreground until a C command of its own says otherwise.
    turtle_attribute_ = *value;
    return 0;
}

// Palette, foreground and turtle are left untouched, so after CLS the turtle keeps drawing from
// where it was.
void Screen::clear() {
    page_.pixels.fill(0);
    cursor_row_ = 1;
    cursor_column_ = 1;
    wrap_pending_ = false;
}

int Screen::locate(double row, double column) {
    std::optional<int> new_row = whole_in_range(row, 1, text_rows);
    std::optional<int> new_column = whole_in_range(column, 1, text_columns);
    // Both values are checked before either is stored, so a bad column leaves the row unchanged
    // too.
    if (!new_row || !new_column) return error::illegal_function_call;
    cursor_row_ = *new_row;
    cursor_column_ = *new_column;
    wrap_pending_ = false;
    return 0;
}

// ---- Text

void Screen::print_make_fit(std::string_view item) {
    // Room counts the current column. If the cursor is three columns from the end, room is 3 and a
    // four-character item moves to the next row. A pending wrap means the row is already full, so
    // room is 0.
    int room = wrap_pending_ ? 0 : text_columns - cursor_column_ + 1;
    bool at_row_start = cursor_column_ == 1 && !wrap_pending_;
    // An item longer than a whole row is not moved from a row start; `print_text` wraps it
    // instead.
    if (static_cast<int>(item.size()) > room && !at_row_start) next_row();
}

void Screen::print_text(std::string_view text) {
    for (char character : text) {
        // Writing into the last column only sets `wrap_pending_`. The move to the next row is
        // deferred to the next character, so an exactly full row followed by a line end advances
        // once, not twice.
        if (wrap_pending_) next_row();
        draw_glyph(cursor_row_, cursor_column_, static_cast<unsigned char>(character));
        if (cursor_column_ == text_columns)
            wrap_pending_ = true;
        else
            ++cursor_column_;
    }
}

void Screen::print_line_end() { next_row(); }

void Screen::next_row() {
    wrap_pending_ = false;
    cursor_column_ = 1;
    // Row 30 lies outside the scrolling rows: its line end comes back to its own start.
    if (cursor_row_ >= text_rows) return;
    // From row 29 the text area scrolls and the cursor stays on row 29; rows above it simply move
    // down.
    if (cursor_row_ == text_area_rows)
        scroll_text();
    else
        ++cursor_row_;
}

void Screen::scroll_text() {
    constexpr size_t row_bytes = static_cast<size_t>(page_width_px) * cell_height_px;
    constexpr size_t area_bytes = row_bytes * text_area_rows;
    uint8_t* pixels = page_.pixels.data();
    // The regions overlap, so `memmove` is needed. Cell rows 2..29 move up one cell row and row 29
    // is blanked. The pixels of row 30 lie past `area_bytes` and are not touched.
    std::memmove(pixels, pixels + row_bytes, area_bytes - row_bytes);
    std::memset(pixels + area_bytes - row_bytes, 0, row_bytes);
}

void Screen::draw_glyph(int row, int column, unsigned char code) {
    const Glyph& glyph = font_glyphs[code];
    auto foreground = static_cast<uint8_t>(foreground_);
    // Cell (row, column) starts at pixel ((column-1)*`cell_width_px`, (row-1)*`cell_height_px`).
    int left = (column - 1) * cell_width_px;
    int top = (row - 1) * cell_height_px;
    for (int line = 0; line < cell_height_px; ++line) {
        uint8_t* pixel = &page_.pixels[static_cast<size_t>(top + line) * page_width_px + left];
        uint8_t bits = glyph[static_cast<size_t>(line)];
        // Bit 7 of each glyph byte is the leftmost pixel. Clear bits write 0, so a glyph erases
        // whatever was in its cell.
        for (int bit = 0; bit < cell_width_px; ++bit) pixel[bit] = (bits & (0x80 >> bit)) ? foreground : 0;
    }
}

// ---- Lines and boxes

void Screen::put_pixel(int x, int y, int attribute) {
    if (on_page(x, y))
        page_.pixels[static_cast<size_t>(y) * page_width_px + x] = static_cast<uint8_t>(attribute);
}

void Screen::fill_rectangle(int x1, int y1, int x2, int y2, int attribute) {
    // Corners may come in any order and are clipped to the page. With x from -5 to 10, the fill
    // covers columns 0..10; if the box lies wholly off the page, left passes right and nothing is
    // drawn.
    int left = std::max(std::min(x1, x2), 0);
    int right = std::min(std::max(x1, x2), page_width_px - 1);
    int top = std::max(std::min(y1, y2), 0);
    int bottom = std::min(std::max(y1, y2), page_height_px - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y)
        std::memset(&page_.pixels[static_cast<size_t>(y) * page_width_px + left], attribute,
                    static_cast<size_t>(right - left + 1));
}

void Screen::draw_segment(int x1, int y1, int x2, int y2, int attribute) {
    // Horizontal and vertical segments, including a single point, become one-pixel-thick
    // rectangles.
    if (x1 == x2 || y1 == y2) {
        fill_rectangle(x1, y1, x2, y2, attribute);
        return;
    }
    // A line whose bounding box misses the page is skipped whole; otherwise pixels off the page
    // are dropped by `put_pixel`.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= page_width_px || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= page_height_px)
        return;
    // Always walk the major axis upwards, so a line covers the same pixels either way round.
    bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if ((x_major && x1 > x2) || (!x_major && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x_major) {
        int dx = x2 - x1, dy = std::abs(y2 - y1), step = y2 > y1 ? 1 : -1;
        // Starting the error at half the major length centres the minor steps. For (0,0) to (4,2),
        // dx=4 and dy=2 with error 2, giving pixels (0,0) (1,0) (2,1) (3,1) (4,2).
        int error = dx / 2;
        for (int x = x1, y = y1; x <= x2; ++x) {
            put_pixel(x, y, attribute);
            error -= dy;
            if (error < 0) {
                y += step;
                error += dx;
            }
        }
    } else {
        // The same walk with the roles of x and y exchanged, for lines steeper than 45 degrees.
        int dy = y2 - y1, dx = std::abs(x2 - x1), step = x2 > x1 ? 1 : -1;
        int error = dy / 2;
        for (int y = y1, x = x1; y <= y2; ++y) {
            put_pixel(x, y, attribute);
            error -= dx;
            if (error < 0) {
                x += step;
                error += dy;
            }
        }
    }
}

int Screen::draw_line(double x1, double y1, double x2, double y2, std::optional<double> attribute,
                      Shape shape) {
    std::optional<int> left = coordinate(x1), top = coordinate(y1), right = coordinate(x2),
                       bottom = coordinate(y2);
    // Coordinates are checked before the attribute, so a call with both wrong reports overflow.
    if (!left || !top || !right || !bottom) return error::overflow;
    int colour = foreground_;
    if (attribute) {
        std::optional<int> given = whole_in_range(*attribute, 0, attribute_count - 1);
        if (!given) return error::illegal_function_call;
        colour = *given;
    }
    switch (shape) {
        case Shape::line:
            draw_segment(*left, *top, *right, *bottom, colour);
            break;
        // The four sides share their corner pixels. Each side is axis-aligned, so each goes
        // through `fill_rectangle`.
        case Shape::box:
            draw_segment(*left, *top, *right, *top, colour);
            draw_segment(*left, *bottom, *right, *bottom, colour);
            draw_segment(*left, *top, *left, *bottom, colour);
            draw_segment(*right, *top, *right, *bottom, colour);
            break;
        case Shape::filled_box:
            fill_rectangle(*left, *top, *right, *bottom, colour);
            break;
    }
    return 0;
}

// ---- Flood fill

namespace {

// Filled pixels are marked with a value that no attribute has, so that pixels already of
// the fill attribute are still passed through; the marks become the attribute at the end.
constexpr uint8_t fill_mark = 0xFF;

// The pixels of one row as the fill sees them: closed (the border attribute or already
// filled) or open. Scans eight pixels at a time, so a fill of the whole page stays fast.
class FillRow {
public:
    // Borrows a pointer to the start of one page row; it neither owns nor bounds-checks it.
    FillRow(const uint8_t* line, uint8_t border) : line_(line), border_(border) {}

    bool open(int column) const { return line_[column] != border_ && line_[column] != fill_mark; }

    // The first column from `from` to `to` that is open (next_open) or closed
    // (next_closed); to + 1 when there is none.
    int next_open(int from, int to) const { return next(from, to, true); }
    int next_closed(int from, int to) const { return next(from, to, false); }

    // The last closed column at or before `from`; -1 when there is none.
    int previous_closed(int from) const {
        // Each pass tests the eight bytes `from`-7..`from` at once and takes the highest closed
        // one. For example, from 20 covers 13..20, and a closed byte at 15 gives 13+2. Fewer than
        // eight bytes left are tested one by one.
        while (from >= 7) {
            uint64_t closed = closed_bytes(from - 7);
            if (closed != 0) return from - 7 + last_flagged(closed);
            from -= 8;
        }
        for (; from >= 0; --from)
            if (!open(from)) return from;
        return -1;
    }

private:
    static constexpr uint64_t ones = 0x0101010101010101ULL;
    static constexpr uint64_t highs = 0x8080808080808080ULL;
    static constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;

    // A high bit in every byte of the word that equals the value, exactly.
    static uint64_t equal_bytes(uint64_t word, uint8_t value) {
        // XOR turns each byte equal to `value` into zero. For a zero byte, the sum gives 0x7F, the
        // ORs keep 0x7F, and the complement leaves 0x80. A nonzero byte gets its high bit from the
        // sum or from itself, so it ends as 0. No sum exceeds 0xFE, so no carry crosses into the
        // next byte.
        uint64_t difference = word ^ (ones * value);
        return ~(((difference & low7) + low7) | difference | low7);
    }
    // The high bits of the closed pixels among the eight from `at` on.
    uint64_t closed_bytes(int at) const {
        uint64_t word;
        // An eight-byte load at `at`; both callers make sure `at`+7 is still inside the row.
        std::memcpy(&word, line_ + at, sizeof word);
        return equal_bytes(word, border_) | equal_bytes(word, fill_mark);
    }
    // Position of the first (lowest addressed) and last flagged byte of a word.
    static int first_flagged(uint64_t flags) {
        // On little-endian the lowest address is the least significant byte, so a flag in byte k
        // sits at bit 8k+7 and counting trailing zeros then dividing by 8 gives k. On big-endian,
        // leading zeros give 8k.
        if constexpr (std::endian::native == std::endian::little) return std::countr_zero(flags) / 8;
        return std::countl_zero(flags) / 8;
    }
    static int last_flagged(uint64_t flags) {
        // The mirror of `first_flagged`: on little-endian the highest flagged byte k has 56-8k
        // leading zeros, and 7 minus that over 8 is k.
        if constexpr (std::endian::native == std::endian::little) return 7 - std::countl_zero(flags) / 8;
        return 7 - std::countr_zero(flags) / 8;
    }

    int next(int from, int to, bool want_open) const {
        while (from + 7 <= to) {
            uint64_t flags = closed_bytes(from);
            // The flags mark closed bytes; inverting them and keeping only the high bits marks the
            // open ones instead.
            if (want_open) flags = ~flags & highs;
            if (flags != 0) return from + first_flagged(flags);
            from += 8;
        }
        for (; from <= to; ++from)
            if (open(from) == want_open) return from;
        return to + 1;
    }

    const uint8_t* line_;
    uint8_t border_;
};

}  // namespace

// A scanline fill with four-way connectivity. Seeds are pixel indices y*`page_width_px`+x held on
// `fill_stack_`, which is cleared at the start. Only pixels equal to `border` or already marked
// stop the fill.
void Screen::flood_fill(int x, int y, int attribute, int border) {
    if (!on_page(x, y)) return;
    uint8_t* pixels = page_.pixels.data();
    auto row_at = [&](int row) {
        return FillRow(pixels + static_cast<size_t>(row) * page_width_px, static_cast<uint8_t>(border));
    };
    if (!row_at(y).open(x)) return;

    // The rows touched are tracked so the final pass rewrites only that band.
    int top = y, bottom = y;
    fill_stack_.clear();
    fill_stack_.push_back(y * page_width_px + x);
    while (!fill_stack_.empty()) {
        int seed = fill_stack_.back();
        fill_stack_.pop_back();
        int row = seed / page_width_px;
        FillRow line = row_at(row);
        int column = seed % page_width_px;
        // A seed can be filled over by another span after it was pushed; it is skipped then.
        if (!line.open(column)) continue;
        int left = line.previous_closed(column) + 1;
        int right = line.next_closed(column, page_width_px - 1) - 1;
        // Marking the span closes it, so no seed fills it again. This holds even when the pixels
        // already had the fill attribute, which guarantees the loop ends.
        std::memset(pixels + static_cast<size_t>(row) * page_width_px + left, fill_mark,
                    static_cast<size_t>(right - left + 1));
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        // One seed for each run of open pixels next to the span, above and below.
        for (int next : {row - 1, row + 1}) {
            if (next < 0 || next >= page_height_px) continue;
            FillRow neighbour = row_at(next);
            // The search stays within left..right, so diagonal neighbours are not joined. A run
            // reaching past the span is seeded once and extended when that seed is taken.
            for (int start = neighbour.next_open(left, right); start <= right;
                 start = neighbour.next_open(neighbour.next_closed(start, right), right))
                fill_stack_.push_back(next * page_width_px + start);
        }
    }
    auto value = static_cast<uint8_t>(attribute);
    // Marks exist only inside top..bottom, so this pass converts every one of them.
    uint8_t* end = pixels + static_cast<size_t>(bottom + 1) * page_width_px;
    for (uint8_t* pixel = pixels + static_cast<size_t>(top) * page_width_px; pixel < end; ++pixel)
        if (*pixel == fill_mark) *pixel = value;
}

// ---- Turtle graphics

namespace {

// Reads a command string with its blanks (and command separators) taken out.
class TurtleReader {
public:
    // Only spaces and tabs are removed; semicolons stay and are skipped by `draw_string`.
    explicit TurtleReader(std::string_view commands) {
        text_.reserve(commands.size());
        for (char character : commands)
            if (character != ' ' && character != '\t') text_.push_back(character);
    }

    bool at_end() const { return position_ >= text_.size(); }
    char next_letter() {
        // The caller must check `at_end` first. Lower-case letters are upper-cased, so "u5" is
        // read as "U5".
        char letter = text_[position_++];
        return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    bool take(char character) {
        if (at_end() || text_[position_] != character) return false;
        ++position_;
        return true;
    }
    bool next_is_sign() const { return !at_end() && (text_[position_] == '+' || text_[position_] == '-'); }
    bool next_is_digit() const { return !at_end() && text_[position_] >= '0' && text_[position_] <= '9'; }

    // Digits without a sign; empty when there are none or the number passes 32767.
    std::optional<int> number() {
        if (!next_is_digit()) return std::nullopt;
        int value = 0;
        while (next_is_digit()) {
            value = value * 10 + (text_[position_++] - '0');
            // Reading stops as soon as the value passes 32767. "40000" fails at its fifth digit,
            // and the digits read so far are consumed.
            if (value > 32767) return std::nullopt;
        }
        return value;
    }
    std::optional<int> signed_number() {
        int sign = 1;
        // One sign at most: "-5" gives -5 and "+5" gives 5, while "--5" fails because no digit
        // follows the first sign.
        if (take('-'))
            sign = -1;
        else
            take('+');
        std::optional<int> value = number();
        if (!value) return std::nullopt;
        return sign * *value;
    }
    std::optional<int> attribute() {
        std::optional<int> value = number();
        // No sign is allowed, and the value must lie below `attribute_count`.
        if (!value || *value >= attribute_count) return std::nullopt;
        return value;
    }

private:
    std::string text_;
    size_t position_ = 0;
};

}  // namespace

// Commands run as they are read, so on an error the moves and drawing already done stay and the
// turtle keeps its new point.
int Screen::draw_string(std::string_view commands) {
    TurtleReader reader(commands);
    bool blind = false;      // B: the next move draws nothing
    bool come_back = false;  // N: the next move returns to where it started
    while (!reader.at_end()) {
        // A semicolon between commands is skipped.
        if (reader.take(';')) continue;
        char command = reader.next_letter();
        int dx = 0, dy = 0;
        bool absolute = false;
        switch (command) {
            case 'B':
                blind = true;
                // B and N only set flags and continue, so they carry over C and P to the next
                // move, which clears them.
                continue;
            case 'N':
                come_back = true;
                continue;
            case 'C': {
                std::optional<int> value = reader.attribute();
                if (!value) return error::illegal_function_call;
                turtle_attribute_ = *value;
                continue;
            }
            case 'P': {
                std::optional<int> fill = reader.attribute();
                if (!fill || !reader.take(',')) return error::illegal_function_call;
                std::optional<int> border = reader.attribute();
                if (!border) return error::illegal_function_call;
                // Fills from the turtle point without moving it. The fill attribute then becomes
                // the drawing attribute.
                flood_fill(turtle_x_, turtle_y_, *fill, *border);
                turtle_attribute_ = *fill;
                continue;
            }
            case 'M': {
                // A sign before x makes both numbers relative to the current point.
                bool relative = reader.next_is_sign();
                std::optional<int> x = reader.signed_number();
                if (!x || !reader.take(',')) return error::illegal_function_call;
                std::optional<int> y = reader.signed_number();
                if (!y) return error::illegal_function_call;
                dx = *x;
                dy = *y;
                absolute = !relative;
                break;
            }
            case 'U':
            case 'D':
            case 'L':
            case 'R':
            case 'E':
            case 'F':
            case 'G':
            case 'H': {
                int length = 1;
                // The length may not be signed, and it defaults to 1. "U5" gives dy = -5, and "E3"
                // gives dx = 3 and dy = -3, one step on each axis per unit.
                if (reader.next_is_sign()) return error::illegal_function_call;
                if (reader.next_is_digit()) {
                    std::optional<int> value = reader.number();
                    if (!value) return error::illegal_function_call;
                    length = *value;
                }
                static constexpr struct {
                    char letter;
                    int dx, dy;
                } directions[] = {{'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                                  {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1}};
                for (const auto& direction : directions)
                    if (direction.letter == command) {
                        dx = direction.dx * length;
                        dy = direction.dy * length;
                    }
                break;
            }
            default:
                return error::illegal_function_call;
        }
        // Both terms stay within 16 bits, so this int sum cannot overflow before the range test
        // below.
        int to_x = absolute ? dx : turtle_x_ + dx;
        int to_y = absolute ? dy : turtle_y_ + dy;
        // The current point stays a 16-bit coordinate pair.
        if (to_x < -32768 || to_x > 32767 || to_y < -32768 || to_y > 32767)
            return error::illegal_function_call;
        // The segment is drawn in the turtle attribute, not the foreground, and is clipped to the
        // page by `draw_segment`.
        if (!blind) draw_segment(turtle_x_, turtle_y_, to_x, to_y, turtle_attribute_);
        // With N the line is drawn but the point stays where it was.
        if (!come_back) {
            turtle_x_ = to_x;
            turtle_y_ = to_y;
        }
        blind = false;
        come_back = false;
    }
    return 0;
}

// ---- Images

namespace {

// The size of an image as stored in a buffer of 16-bit words: two header words, then the pixel
// bytes.
struct ImageShape {
    int width;
    int height;
    int plane_bytes;  // bytes of one bit plane of one pixel row
    size_t words;     // header and pixel data together
};

ImageShape image_shape(int width, int height) {
    int plane_bytes = (width + 7) / 8;
    size_t data_bytes = static_cast<size_t>(plane_bytes) * 4 * static_cast<size_t>(height);
    // Width 10 and height 3 give 2 bytes per plane row, 2*4*3 = 24 data bytes and 2+12 = 14 words.
    return {width, height, plane_bytes, 2 + (data_bytes + 1) / 2};
}

// The pixel data is a stream of bytes packed into 16-bit words, low byte first.
uint8_t image_byte(std::span<const int16_t> buffer, size_t index) {
    // Data byte i sits in word 2+i/2: the low half for even i and the high half for odd i.
    auto word = static_cast<uint16_t>(buffer[2 + index / 2]);
    return static_cast<uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

}  // namespace

int Screen::get_image(double x1, double y1, double x2, double y2, std::span<int16_t> buffer) {
    std::optional<int> ax = whole_in_range(x1, 0, page_width_px - 1),
                       ay = whole_in_range(y1, 0, page_height_px - 1),
                       bx = whole_in_range(x2, 0, page_width_px - 1),
                       by = whole_in_range(y2, 0, page_height_px - 1);
    // Both corners must lie on the page; they are not clipped, and they may come in any order.
    if (!ax || !ay || !bx || !by) return error::illegal_function_call;
    int left = std::min(*ax, *bx), top = std::min(*ay, *by);
    ImageShape shape = image_shape(std::abs(*bx - *ax) + 1, std::abs(*by - *ay) + 1);
    // A buffer too small for the image is refused before anything in it is written.
    if (shape.words > buffer.size()) return error::illegal_function_call;

    // The words are zeroed first because the bytes below are ORed into them.
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(shape.words), int16_t{0});
    buffer[0] = static_cast<int16_t>(shape.width);
    buffer[1] = static_cast<int16_t>(shape.height);
    size_t index = 0;
    for (int row = 0; row < shape.height; ++row) {
        const uint8_t* line = &page_.pixels[static_cast<size_t>(top + row) * page_width_px + left];
        // Each image row holds plane 0's bytes, then planes 1, 2 and 3. Bit 7 is the leftmost
        // pixel, and only the low four bits of each pixel attribute are kept.
        for (int plane = 0; plane < 4; ++plane) {
            for (int byte = 0; byte < shape.plane_bytes; ++byte, ++index) {
                unsigned bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    int column = byte * 8 + bit;
                    // Columns past the width in the last byte of a plane row stay 0.
                    if (column < shape.width && ((line[column] >> plane) & 1)) bits |= 0x80u >> bit;
                }
                int16_t& word = buffer[2 + index / 2];
                word =
                    static_cast<int16_t>(static_cast<uint16_t>(word) | (index % 2 == 0 ? bits : bits << 8));
            }
        }
    }
    return 0;
}

int Screen::put_image(double x, double y, std::span<const int16_t> buffer) {
    std::optional<int> left = whole_in_range(x, 0, page_width_px - 1),
                       top = whole_in_range(y, 0, page_height_px - 1);
    if (!left || !top || buffer.size() < 2) return error::illegal_function_call;
    // The header words are signed, so a width or height of 0 or below is refused.
    int width = buffer[0], height = buffer[1];
    if (width <= 0 || height <= 0) return error::illegal_function_call;
    ImageShape shape = image_shape(width, height);
    if (shape.words > buffer.size()) return error::illegal_function_call;
    // The image must fit wholly on the page from (x, y); it is not clipped.
    if (*left + width > page_width_px || *top + height > page_height_px) return error::illegal_function_call;

    size_t index = 0;
    for (int row = 0; row < height; ++row) {
        uint8_t* line = &page_.pixels[static_cast<size_t>(*top + row) * page_width_px + *left];
        for (int plane = 0; plane < 4; ++plane) {
            for (int byte = 0; byte < shape.plane_bytes; ++byte, ++index) {
                uint8_t bits = image_byte(buffer, index);
                // A zero byte changes nothing under XOR, so it is skipped.
                if (bits == 0) continue;
                for (int bit = 0; bit < 8; ++bit) {
                    int column = byte * 8 + bit;
                    if (column < width && (bits & (0x80 >> bit)))
                        line[column] ^= static_cast<uint8_t>(1 << plane);
                }
            }
        }
    }
    return 0;
}

}  // namespace platform
