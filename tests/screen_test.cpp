// The graphics page: palette, cursor and text output, with the text read back from
// the pixels as the snapshots do.

#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/errors.h"
#include "platform/font.h"
#include "platform/text_readback.h"
#include "tests/screen_pictures.h"

using namespace platform;
using screen_pictures::picture;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The line of a snapshot: rows 1..30 are the text, 32..61 the attributes.
std::string snapshot_line(const Screen& screen, int line) {
    std::string text = page_text_snapshot(read_page_text(screen.page()));
    size_t start = 0;
    for (int skipped = 1; skipped < line; ++skipped) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// The characters of a text row as read back, blanks included (codes < 32 as '?').
std::string row_text(const Screen& screen, int row) {
    PageText text = read_page_text(screen.page());
    std::string out;
    for (const CellText& cell : text[static_cast<size_t>(row - 1)])
        out +=
            cell.code == 0 ? ' ' : (cell.code >= 32 && cell.code < 127 ? static_cast<char>(cell.code) : '?');
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// ---- Palette

struct PaletteCase {
    double attribute;
    double value;
    int error;
    uint32_t stored;  // what entry 3 (or the rounded attribute) holds afterwards
};

TEST(ScreenPalette, EntryValuesAndErrorsLeaveTheEntryAsItWas) {
    const uint32_t before = default_palette[3];
    const PaletteCase cases[] = {
        {3, 4144959, 0, 4144959},  // white: every field full
        {3, 0, 0, 0},
        {3, 1650980.5, 0, 1650980},  // half to even
        {3, 1.5, 0, 2},
        {2.5, 7, 0, 7},            // attribute 2.5 is entry 2
        {3.5, 7, 0, 7},            // attribute 3.5 is entry 4
        {3, 0x3F3F40, 5, before},  // red field overflows into bit 6
        {3, 64, 5, before},        // a level of 64
        {3, 0x400000, 5, before},  // a bit above the blue field
        {3, -1, 5, before},        // every negative value has high bits
        {3, -4144959, 5, before},
        {3, 4294967296.0, 5, before},       // 2^32
        {3, 4294967296.0 + 63, 5, before},  // would wrap to a valid value
        {3, -4294967296.0, 5, before},
        {3, 1e300, 5, before},
        {3, nan, 5, before},
        {3, infinity, 5, before},
        {3, -infinity, 5, before},
        {16, 1, 5, before},
        {15.5, 1, 5, before},  // rounds to 16
        {-1, 1, 5, before},
        {nan, 1, 5, before},
    };
    for (const PaletteCase& c : cases) {
        Screen screen;
        SCOPED_TRACE(testing::Message() << "attribute " << c.attribute << " value " << c.value);
        EXPECT_EQ(screen.set_palette_entry(c.attribute, c.value), c.error);
        double entry = std::isfinite(c.attribute) ? std::nearbyint(c.attribute) : 3;
        if (entry >= 0 && entry <= 15) {
            EXPECT_EQ(screen.page().palette[static_cast<size_t>(entry)], c.stored);
        }
        if (c.error != 0) {
            EXPECT_EQ(screen.page().palette, default_palette);
        }
    }
}

TEST(ScreenPalette, PixelsKeepTheirAttributesAcrossChangesAndTheDefaultComesBack) {
    Screen screen;
    screen.draw_line(0, 0, 9, 9, 4, Shape::filled_box);
    ASSERT_EQ(screen.set_palette_entry(4, 4144959), 0);
    EXPECT_EQ(screen.page().at(5, 5), 4);
    EXPECT_EQ(screen.page().palette[4], 4144959u);
    screen.reset_palette();
    EXPECT_EQ(screen.page().palette, default_palette);
    EXPECT_EQ(screen.page().at(5, 5), 4);
}

// ---- Foreground and cursor

TEST(ScreenCursor, ColourAndLocateRanges) {
    struct Case {
        double row, column;
        int error;
    };
    const Case locates[] = {
        {1, 1, 0},    {30, 80, 0},  {29.5, 1, 0},  // 29.5 is row 30
        {0, 1, 5},    {31, 1, 5},   {1, 0, 5},    {1, 81, 5},       {30.5, 80.5, 0},
        {30.6, 1, 5}, {1, 80.6, 5}, {nan, 1, 5},  {1, infinity, 5},
    };
    for (const Case& c : locates) {
        Screen screen;
        ASSERT_EQ(screen.locate(5, 7), 0);
        SCOPED_TRACE(testing::Message() << "locate " << c.row << "," << c.column);
        EXPECT_EQ(screen.locate(c.row, c.column), c.error);
        if (c.error == 0) {
            EXPECT_EQ(screen.cursor_row(), static_cast<int>(std::nearbyint(c.row)));
            EXPECT_EQ(screen.cursor_column(), static_cast<int>(std::nearbyint(c.column)));
        } else {
            EXPECT_EQ(screen.cursor_row(), 5);
            EXPECT_EQ(screen.cursor_column(), 7);
        }
    }

    const std::pair<double, int> colours[] = {{0, 0},  {15, 0}, {14.5, 0}, {15.5, 5},
                                              {16, 5}, {-1, 5}, {nan, 5}};
    for (auto [attribute, error] : colours) {
        Screen screen;
        EXPECT_EQ(screen.set_color(attribute), error) << attribute;
        EXPECT_EQ(screen.foreground(), error ? 15 : static_cast<int>(std::nearbyint(attribute))) << attribute;
    }
}

TEST(ScreenCursor, ClearBlanksThePageAndHomesTheCursor) {
    Screen screen;
    screen.draw_line(0, 0, 639, 479, 9, Shape::filled_box);
    ASSERT_EQ(screen.locate(17, 40), 0);
    screen.clear();
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 1);
    for (uint8_t pixel : screen.page().pixels) ASSERT_EQ(pixel, 0);
}

// ---- Text

TEST(ScreenText, EachCellIsFilledWholeInTheForegroundAndAttributeZero) {
    Screen screen;
    screen.draw_line(0, 0, 639, 47, 6, Shape::filled_box);
    ASSERT_EQ(screen.set_color(3), 0);
    ASSERT_EQ(screen.locate(2, 5), 0);
    screen.print_text("Hi A");
    EXPECT_EQ(screen.cursor_row(), 2);
    EXPECT_EQ(screen.cursor_column(), 9);
    // Cell (2,5) holds the glyph of "H": its lit pixels in 3, every other pixel 0.
    const Glyph& glyph = font_glyphs['H'];
    for (int line = 0; line < 16; ++line)
        for (int bit = 0; bit < 8; ++bit)
            ASSERT_EQ(screen.page().at(32 + bit, 16 + line), (glyph[line] & (0x80 >> bit)) ? 3 : 0);
    // The printed blank cleared its cell; the cells around stay as drawn.
    std::string blank_cell;
    for (int line = 0; line < 16; ++line) blank_cell += "........\n";
    EXPECT_EQ(picture(screen, 48, 16, 8, 16), blank_cell);
    EXPECT_EQ(screen.page().at(31, 16), 6);
    EXPECT_EQ(screen.page().at(64, 31), 6);
    // Read back: the filled cells around are full blocks of attribute 6.
    EXPECT_EQ(snapshot_line(screen, 2).substr(0, 3 * 4 + 4 + 3 * 4), "████Hi A████");
    EXPECT_EQ(snapshot_line(screen, 31 + 2).substr(0, 12), "666633.36666");
}

TEST(ScreenText, ArrowGlyphsReadBackAsArrows) {
    Screen screen;
    ASSERT_EQ(screen.locate(28, 62), 0);
    screen.print_text("PRESS DOWN-ARROW ");
    ASSERT_EQ(screen.locate(28, 79), 0);
    screen.print_text("\x18\x19");
    PageText text = read_page_text(screen.page());
    EXPECT_EQ(text[27][78].code, 24);
    EXPECT_EQ(text[27][79].code, 25);
    EXPECT_EQ(text[27][78].attribute, 15);
    std::string line = snapshot_line(screen, 28);
    EXPECT_EQ(line, std::string(61, ' ') + "PRESS DOWN-ARROW ↑↓");
    EXPECT_EQ(snapshot_line(screen, 31 + 28), std::string(61, '.') + "FFFFF.FFFFFFFFFF." + "FF");
}

TEST(ScreenText, WrapAndTheColumn80Rule) {
    struct Case {
        const char* name;
        int row, column;
        std::string text;
        bool line_end;
        int end_row, end_column;
    };
    const Case cases[] = {
        {"runs past column 80", 3, 79, "ABC", false, 4, 2},
        {"ends in column 80 and holds there", 3, 71, "0123456789", false, 3, 80},
        {"line end after column 80 moves one row", 3, 71, "0123456789", true, 4, 1},
        {"line end in mid row", 3, 10, "ab", true, 4, 1},
        {"a whole row from column 1", 3, 1, std::string(80, 'x'), true, 4, 1},
        {"two rows from column 1", 3, 1, std::string(160, 'y'), false, 4, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        ASSERT_EQ(screen.locate(c.row, c.column), 0);
        screen.print_text(c.text);
        if (c.line_end) screen.print_line_end();
        EXPECT_EQ(screen.cursor_row(), c.end_row);
        EXPECT_EQ(screen.cursor_column(), c.end_column);
        EXPECT_EQ(row_text(screen, 5), "");  // never an extra blank row with text beyond
    }

    // The character after a full row goes to column 1 of the next row.
    Screen screen;
    ASSERT_EQ(screen.locate(3, 71), 0);
    screen.print_text("0123456789");
    screen.print_text("Z");
    EXPECT_EQ(row_text(screen, 3), std::string(70, ' ') + "0123456789");
    EXPECT_EQ(row_text(screen, 4), "Z");
    EXPECT_EQ(screen.cursor_column(), 2);
}

TEST(ScreenText, MakeFitMovesAnItemThatDoesNotFitTheRestOfTheRow) {
    struct Case {
        int column;
        size_t length;
        int row_after, column_after;
    };
    const Case cases[] = {
        {71, 10, 3, 71},                                 // ends exactly in column 80: fits
        {72, 10, 4, 1},                                  // one too long
        {1, 100, 3, 1},                                  // longer than a row, but already at the row start
        {80, 1, 3, 80},  {80, 2, 4, 1}, {50, 0, 3, 50},  // the empty item always fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " length " << c.length);
        Screen screen;
        ASSERT_EQ(screen.locate(3, c.column), 0);
        screen.print_make_fit(std::string(c.length, 'm'));
        EXPECT_EQ(screen.cursor_row(), c.row_after);
        EXPECT_EQ(screen.cursor_column(), c.column_after);
    }

    // After an item that filled column 80 no room is left: the next item goes on the next row.
    Screen screen;
    ASSERT_EQ(screen.locate(3, 79), 0);
    screen.print_text("ab");
    screen.print_make_fit("c");
    screen.print_text("c");
    EXPECT_EQ(row_text(screen, 4), "c");
    EXPECT_EQ(row_text(screen, 5), "");
}

TEST(ScreenText, RowsOneTo29ScrollAndRow30StaysPut) {
    Screen screen;
    ASSERT_EQ(screen.locate(30, 1), 0);
    screen.print_text("bottom");
    ASSERT_EQ(screen.locate(1, 1), 0);
    for (int row = 1; row <= 29; ++row) {
        screen.print_text("row " + std::to_string(row));
        if (row < 29) screen.print_line_end();
    }
    EXPECT_EQ(row_text(screen, 29), "row 29");
    screen.print_line_end();  // passes row 29
    EXPECT_EQ(screen.cursor_row(), 29);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(row_text(screen, 1), "row 2");
    EXPECT_EQ(row_text(screen, 28), "row 29");
    EXPECT_EQ(row_text(screen, 29), "");
    EXPECT_EQ(row_text(screen, 30), "bottom");

    // Text running past column 80 of row 29 scrolls too.
    ASSERT_EQ(screen.locate(29, 78), 0);
    screen.print_text("abcd");
    EXPECT_EQ(row_text(screen, 28), std::string(77, ' ') + "abc");
    EXPECT_EQ(row_text(screen, 29), "d");
    EXPECT_EQ(row_text(screen, 1), "row 3");

    // A line end on row 30 comes back to the start of row 30; nothing scrolls.
    ASSERT_EQ(screen.locate(30, 7), 0);
    screen.print_line_end();
    EXPECT_EQ(screen.cursor_row(), 30);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(row_text(screen, 1), "row 3");
    EXPECT_EQ(row_text(screen, 30), "bottom");
}

// ---- Read back

TEST(ScreenReadback, CellsThatMatchNoGlyph) {
    Screen screen;
    screen.print_text("ok");
    screen.draw_line(0, 0, 0, 0, 4, Shape::line);    // a pixel of another attribute beside the "o"
    screen.draw_line(25, 0, 25, 0, 4, Shape::line);  // a lone pixel that no glyph has
    PageText text = read_page_text(screen.page());
    EXPECT_EQ(text[0][0].code, -1);
    EXPECT_EQ(text[0][1].code, 'k');
    EXPECT_EQ(text[0][1].attribute, 15);
    EXPECT_EQ(text[0][2].code, 0);
    EXPECT_EQ(text[0][3].code, -1);
    EXPECT_EQ(snapshot_line(screen, 1).substr(0, 3 + 1 + 1 + 3 + 1), "▒k ▒ ");
    EXPECT_EQ(snapshot_line(screen, 31), "");
    EXPECT_EQ(snapshot_line(screen, 32).substr(0, 3 + 1 + 1 + 3 + 1), "▒F.▒.");
    EXPECT_EQ(snapshot_line(screen, 61).size(), 80u);
}

}  // namespace
