// Lines, boxes, turtle commands and the flood fill of the graphics page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/errors.h"
#include "platform/screen.h"
#include "tests/screen_pictures.h"

using namespace platform;
using screen_pictures::paint;
using screen_pictures::picture;

namespace {

// Stands for a coordinate or attribute that is not a number in the error cases.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---- Lines and boxes

struct LineCase {
    const char* name;
    double x1, y1, x2, y2;
    std::optional<double> attribute;
    Shape shape;
    // picture() writes each pixel as a hex digit and 0 as '.', as the cases show: attribute 12
    // draws "C".
    const char* after;  // the 8 x 5 pixels at the top left of the page
};

// Each case draws on a fresh Screen. In the clipping case, the line from (-3,-2) to (2,3) passes
// (-1,0), (0,1), (1,2) and (2,3), and only the last three fall on the page. In the rounding case,
// 0.5 becomes 0, 2.5 becomes 2 and 1.5 becomes 2, so row 2 gets columns 0 to 2.
TEST(ScreenLines, ShapesRoundingAndClipping) {
    const LineCase cases[] = {
        {"a gentle slope, both ends included", 1, 1, 6, 3, 2, Shape::line,
         "........\n"
         ".22.....\n"
         "...22...\n"
         ".....22.\n"
         "........\n"},
        {"the same line drawn the other way", 6, 3, 1, 1, 2, Shape::line,
         "........\n"
         ".22.....\n"
         "...22...\n"
         ".....22.\n"
         "........\n"},
        {"a steep line", 2, 0, 3, 4, 5, Shape::line,
         "..5.....\n"
         "..5.....\n"
         "..5.....\n"
         "...5....\n"
         "...5....\n"},
        {"coordinates rounded half to even", 0.5, 1.5, 2.5, 1.5, 7, Shape::line,
         "........\n"
         "........\n"
         "777.....\n"
         "........\n"
         "........\n"},
        {"no attribute draws in the foreground", 1, 0, 1, 2, std::nullopt, Shape::line,
         ".F......\n"
         ".F......\n"
         ".F......\n"
         "........\n"
         "........\n"},
        {"outline box from any corner", 5, 3, 1, 0, 9, Shape::box,
         ".99999..\n"
         ".9...9..\n"
         ".9...9..\n"
         ".99999..\n"
         "........\n"},
        {"filled box", 1, 1, 3, 2, 12, Shape::filled_box,
         "........\n"
         ".CCC....\n"
         ".CCC....\n"
         "........\n"
         "........\n"},
        {"clipped at the page edge", -3, -2, 2, 3, 4, Shape::line,
         "........\n"
         "4.......\n"
         ".4......\n"
         "..4.....\n"
         "........\n"},
        {"a box mostly off the page", -5, -5, 3, 2, 6, Shape::box,
         "...6....\n"
         "...6....\n"
         "6666....\n"
         "........\n"
         "........\n"},
        {"a filled box far off the page draws nothing", -100, -100, -1, 30000, 6, Shape::filled_box,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        EXPECT_EQ(screen.draw_line(c.x1, c.y1, c.x2, c.y2, c.attribute, c.shape), 0);
        EXPECT_EQ(picture(screen, 0, 0, 8, 5), c.after);
    }
}

TEST(ScreenLines, WholePageDiagonalsAndEdges) {
    Screen screen;
    // Both ends lie far off the page, yet the clipped diagonal still runs from (0,0) to (479,479),
    // where it leaves the bottom edge.
    ASSERT_EQ(screen.draw_line(-1000, -1000, 1000, 1000, 3, Shape::line), 0);
    EXPECT_EQ(screen.page().at(0, 0), 3);
    EXPECT_EQ(screen.page().at(479, 479), 3);
    ASSERT_EQ(screen.draw_line(0, 479, 639, 479, 5, Shape::line), 0);
    ASSERT_EQ(screen.draw_line(639, 0, 639, 479, 5, Shape::line), 0);
    EXPECT_EQ(screen.page().at(639, 479), 5);
    // A box over the whole page puts its four sides on the border pixels, checked here at each
    // side's midpoint.
    ASSERT_EQ(screen.draw_line(0, 0, 639, 479, 8, Shape::box), 0);
    EXPECT_EQ(screen.page().at(320, 0), 8);
    EXPECT_EQ(screen.page().at(0, 240), 8);
    EXPECT_EQ(screen.page().at(320, 479), 8);
    EXPECT_EQ(screen.page().at(639, 240), 8);
}

// An attribute outside 0..15 or NaN is an illegal function call; a coordinate out of range
// (40000), NaN or infinite is an overflow. Each is tried with all three shapes on the same screen,
// and the page must stay all zero.
TEST(ScreenLines, BadValuesAreErrorsAndDrawNothing) {
    struct Case {
        double x1, y1;
        std::optional<double> attribute;
        int error;
    };
    const Case cases[] = {
        {0, 0, 16, error::illegal_function_call},
        {0, 0, -1, error::illegal_function_call},
        {0, 0, nan, error::illegal_function_call},
        {40000, 0, 1, error::overflow},
        {0, -40000, 1, error::overflow},
        {nan, 0, 1, error::overflow},
        {0, std::numeric_limits<double>::infinity(), 1, error::overflow},
    };
    for (const Case& c : cases) {
        Screen screen;
        for (Shape shape : {Shape::line, Shape::box, Shape::filled_box}) {
            EXPECT_EQ(screen.draw_line(c.x1, c.y1, 5, 5, c.attribute, shape), c.error);
        }
        for (uint8_t pixel : screen.page().pixels) ASSERT_EQ(pixel, 0);
    }
}

// ---- Turtle graphics

// The commands with which the editor draws colour box `box` (1..14) at its corner.
struct ColourBox {
    // The box's top-left corner, the editor's move and fill command strings with their uneven
    // blanks (such as "BM 32 ,1 "), and the attribute that the fill uses.
    int x, y;
    const char* move;
    const char* fill;
    int attribute;
};

const ColourBox colour_boxes[] = {
    {32, 1, "BM 32 ,1 ", "P 2,1 ", 2},       {151, 1, "BM 151,1 ", "P 3 ,1 ", 3},
    {508, 1, "BM 508,1 ", "P 6 ,1 ", 6},     {32, 110, "BM 32,110", "P 7 ,1 ", 7},
    {389, 110, "BM 389,110", "P 10,1 ", 10}, {389, 220, "BM 389,220", "P 15,1 ", 15},
};

// "D60R99 U60L99" from the corner draws a rectangle from (x,y) to (x+99,y+60) in attribute 1,
// "BF2" moves without drawing to (x+2,y+2) inside it, and "P a,1" fills up to the border of 1. The
// leftover box and line are not 1, so the fill has to cover them too.
TEST(ScreenTurtle, ColourBoxCommandsDrawTheOutlineAndFillTheInterior) {
    for (const ColourBox& box : colour_boxes) {
        SCOPED_TRACE(box.move);
        Screen screen;
        // Leftovers inside the box, one in the box's own attribute, must all be filled over.
        screen.draw_line(box.x + 10, box.y + 10, box.x + 20, box.y + 12, box.attribute, Shape::filled_box);
        screen.draw_line(box.x + 50, box.y + 30, box.x + 90, box.y + 50, 9, Shape::line);
        for (const char* commands : {"C1 ", box.move, "D60R99 U60L99 BF2", box.fill})
            ASSERT_EQ(screen.draw_string(commands), 0) << commands;
        // Checks a margin of 2 pixels around the box; the max keeps y on the page for the boxes at
        // y = 1.
        for (int y = std::max(box.y - 2, 0); y <= box.y + 62; ++y) {
            for (int x = box.x - 2; x <= box.x + 101; ++x) {
                // Vertical sides cover rows y..y+60, horizontal sides columns x..x+99; outline
                // pixels must be 1, interior pixels the box attribute, and the margin 0.
                bool outline = (x == box.x || x == box.x + 99)
                                   ? (y >= box.y && y <= box.y + 60)
                                   : (y == box.y || y == box.y + 60) && x >= box.x && x <= box.x + 99;
                bool inside = x > box.x && x < box.x + 99 && y > box.y && y < box.y + 60;
                int expected = outline ? 1 : inside ? box.attribute : 0;
                ASSERT_EQ(screen.page().at(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

// The current point and attribute carry over between draw_string calls: R3 draws (2..5,1) and
// leaves the point at (5,1), so D2 draws (5,1..3). P starts on a pixel of its own border 1, so it
// fills nothing but still sets attribute 4 for the line after it.
TEST(ScreenTurtle, PointAndAttributePersistBetweenCalls) {
    Screen screen;
    ASSERT_EQ(screen.draw_string("C1 BM 2,1"), 0);
    ASSERT_EQ(screen.draw_string("R3"), 0);            // from (2,1) in attribute 1
    ASSERT_EQ(screen.draw_string("D2"), 0);            // from (5,1)
    ASSERT_EQ(screen.draw_string("BM 2,1 P 4,1"), 0);  // fills nothing, but leaves attribute 4 ...
    ASSERT_EQ(screen.draw_string("BM 0,4 R2"), 0);     // ... for the lines after it
    EXPECT_EQ(picture(screen, 0, 0, 8, 5),
              "........\n"
              "..1111..\n"
              ".....1..\n"
              ".....1..\n"
              "444.....\n");
}

struct TurtleCase {
    const char* commands;
    int error;
    const char* after;  // the 8 x 5 pixels at the top left, drawn from a cleared page
};

// "R D R" from (0,0) draws (0..1,0), then (1,0..1), then (1..2,1). E, F, G and H from (2,2) reach
// (4,0), (4,4), (0,4) and (0,0). "M+3,0" moves relative from (1,1) to (4,1), "BM-3,+2" moves to
// (1,3), and "M5,3" is absolute.
TEST(ScreenTurtle, CommandsPrefixesAndErrors) {
    const TurtleCase cases[] = {
        {"C2 BM1,1 R3 D2 L3 U2", 0,
         "........\n"
         ".2222...\n"
         ".2..2...\n"
         ".2222...\n"
         "........\n"},
        {"c3 b m 1 , 1 r 2", 0,  // either case; blanks anywhere
         "........\n"
         ".333....\n"
         "........\n"
         "........\n"
         "........\n"},
        {"C5 BM0,0 R D R", 0,  // a missing length is 1
         "55......\n"
         ".55.....\n"
         "........\n"
         "........\n"
         "........\n"},
        {"C6 BM3,2 NR2 NL2 NU2 ND2", 0,  // N comes back to where it started
         "...6....\n"
         "...6....\n"
         ".66666..\n"
         "...6....\n"
         "...6....\n"},
        {"C7 BM2,2 E2 BM2,2 F2 BM2,2 G2 BM2,2 H2", 0,
         "7...7...\n"
         ".7.7....\n"
         "..7.....\n"
         ".7.7....\n"
         "7...7...\n"},
        {"C8 BM1,1 M+3,0 BM-3,+2 M5,3", 0,  // a sign before x: relative; none: absolute
         "........\n"
         ".8888...\n"
         "........\n"
         ".88888..\n"
         "........\n"},
        {"C9;BM1,1;R2;", 0,
         "........\n"
         ".999....\n"
         "........\n"
         "........\n"
         "........\n"},
        {"", 0,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        // An error stops the string; what was drawn before it stays.
        {"C2 BM0,0 R2 X R2", error::illegal_function_call,
         "222.....\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"C2 BM0,1 R1 C16 R1", error::illegal_function_call,
         "........\n"
         "22......\n"
         "........\n"
         "........\n"
         "........\n"},
        {"C2 BM0,2 R1 P 3", error::illegal_function_call,
         "........\n"
         "........\n"
         "22......\n"
         "........\n"
         "........\n"},
        {"C2 BM0,3 R1 M 5", error::illegal_function_call,
         "........\n"
         "........\n"
         "........\n"
         "22......\n"
         "........\n"},
        {"C2 BM0,4 R1 R99999", error::illegal_function_call,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "22......\n"},
        {"C2 BM0,0 U-3", error::illegal_function_call,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"C", error::illegal_function_call,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
    };
    // Each case starts from a cleared Screen, so pixels drawn before an error show that the string
    // stopped at the failing command.
    for (const TurtleCase& c : cases) {
        SCOPED_TRACE(c.commands);
        Screen screen;
        EXPECT_EQ(screen.draw_string(c.commands), c.error);
        EXPECT_EQ(picture(screen, 0, 0, 8, 5), c.after);
    }
}

TEST(ScreenTurtle, LinesOffThePageAreClippedAndThePointMayLeaveIt) {
    Screen screen;
    // R 20 from (630,5) would end at 650 and is clipped at 639; the point then moves to (700,700),
    // and the long L and U lines stay wholly off the page.
    ASSERT_EQ(screen.draw_string("C3 BM 630,5 R 20 BM 700,700 L 30000 U30000"), 0);
    EXPECT_EQ(screen.page().at(639, 5), 3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (y != 5 || x < 630) {
                ASSERT_EQ(screen.page().at(x, y), 0) << x << "," << y;
            }
    // A move that would leave the 16-bit coordinate range is refused.
    EXPECT_EQ(screen.draw_string("BM 32767,0 R1"), error::illegal_function_call);
}

// ---- Flood fill

struct FillCase {
    const char* name;
    int x, y;  // the start point
    const char* commands;
    const char* before;
    const char* after;
};

// The fill covers 4-connected pixels that are not the border attribute, replacing other
// attributes. In the diagonal case, (3,2) only touches the filled (2,1) corner to corner, so it
// stays empty. When fill and border are the same, the 5 inside is covered as well.
TEST(ScreenFill, BoundedByTheBorderAttributeAndFourConnected) {
    const FillCase cases[] = {
        {"passes over other attributes, not into closed pockets", 1, 1, "P 4,1",
         "11111111\n"
         "1..2...1\n"
         "1.111..1\n"
         "1.1.1.51\n"
         "1.111.21\n"
         "11111111\n",
         "11111111\n"
         "14444441\n"
         "14111441\n"
         "141.1441\n"
         "14111441\n"
         "11111111\n"},
        {"no leak through a diagonal gap", 1, 1, "P 4,1",
         "11111111\n"
         "1..11111\n"
         "1.1.1111\n"
         "11..1111\n"
         "11111111\n"
         "11111111\n",
         "11111111\n"
         "14411111\n"
         "141.1111\n"
         "11..1111\n"
         "11111111\n"
         "11111111\n"},
        {"a start pixel of the border attribute fills nothing", 0, 0, "P 4,1",
         "11111111\n"
         "1......1\n"
         "11111111\n",
         "11111111\n"
         "1......1\n"
         "11111111\n"},
        {"a region already of the fill attribute", 1, 1, "P 4,1",
         "11111111\n"
         "14444.41\n"
         "11111111\n",
         "11111111\n"
         "14444441\n"
         "11111111\n"},
        {"fill and border the same", 1, 1, "P 3,3",
         "33333333\n"
         "3.5....3\n"
         "33333333\n",
         "33333333\n"
         "33333333\n"
         "33333333\n"},
        {"the border of another attribute is passed over", 1, 1, "P 6,2",
         "22222222\n"
         "2..1...2\n"
         "2..1...2\n"
         "22222222\n",
         "22222222\n"
         "26666662\n"
         "26666662\n"
         "22222222\n"},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        paint(screen, 0, 0, c.before);
        std::string before = picture(screen, 0, 0, 8, 8);
        // The start point is set by a separate BM, so commands only needs the fill itself.
        ASSERT_EQ(screen.draw_string("BM" + std::to_string(c.x) + "," + std::to_string(c.y)), 0);
        ASSERT_EQ(screen.draw_string(c.commands), 0);
        std::string after = c.after;
        // The expected picture's height is its count of newlines: 6 for the first case, 3 for the
        // third.
        int rows = static_cast<int>(std::count(after.begin(), after.end(), '\n'));
        EXPECT_EQ(picture(screen, 0, 0, 8, rows), after);
        // Nothing outside the picture changed: the border kept the fill in.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (x >= 8 || y >= rows) {
                    ASSERT_EQ(screen.page().at(x, y), 0) << x << "," << y;
                }
    }
}

TEST(ScreenFill, WholePageAndTheStartPointStays) {
    Screen screen;
    screen.draw_line(100, 100, 200, 150, 7, Shape::line);
    // With no border pixel on the page, the fill spreads over everything, including the line drawn
    // in 7.
    ASSERT_EQ(screen.draw_string("BM 5,5 P 9,12"), 0);  // no pixel of 12 anywhere
    for (uint8_t pixel : screen.page().pixels) ASSERT_EQ(pixel, 9);
    // The current point stayed at (5,5) and the attribute became 9.
    ASSERT_EQ(screen.draw_string("C3 R1 BM5,5 P 2,3"), 0);
    EXPECT_EQ(screen.page().at(6, 5), 3);
    EXPECT_EQ(screen.page().at(5, 5), 3);  // the start pixel is the border: nothing filled
    EXPECT_EQ(screen.page().at(300, 300), 9);
    // A fill from a point off the page fills nothing.
    ASSERT_EQ(screen.draw_string("BM 700,5 P 1,3"), 0);
    EXPECT_EQ(screen.page().at(300, 300), 9);
}

// ---- Robustness

// Random command strings (valid letters, numbers of every size, junk) never write off the
// page, never leave an attribute outside 0..15 and always come back.
TEST(ScreenTurtle, RandomCommandStringsStayOnThePage) {
    // Valid letters in both cases, separators and junk; the commas are repeated so they come up
    // more often.
    const std::string alphabet = "BMNCPUDLREFGHbmcp0123456789,,,+-; ;X.=";
    // A linear congruential generator with a fixed seed, so every run tries the same strings; the
    // shift drops its low 8 bits.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    Screen screen;
    for (int round = 0; round < 3000; ++round) {
        std::string commands;
        // Strings of 0 to 39 items; about one item in eight is a number from 0 to 69999, some
        // above the 16-bit range.
        size_t length = next() % 40;
        for (size_t i = 0; i < length; ++i) {
            if (next() % 8 == 0)
                commands += std::to_string(next() % 70000);
            else
                commands += alphabet[next() % alphabet.size()];
        }
        int result = screen.draw_string(commands);
        // Any string may fail only as an illegal function call; any other result fails the test
        // and prints the string.
        ASSERT_TRUE(result == 0 || result == error::illegal_function_call) << commands;
        // Clears at rounds 0, 500, …, so the strings run on both fresh and cluttered pages.
        if (round % 500 == 0) screen.clear();
    }
    for (uint8_t pixel : screen.page().pixels) ASSERT_LT(pixel, 16);
}

}  // namespace
