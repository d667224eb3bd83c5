/*
 * Holds the fixed text of the six help pages and the palette they are shown with. Each page's
 * lines sit in a static array, and help_body and help_footer hand them out by page number as spans
 * over those arrays, so nothing is copied and the spans stay valid for the whole run. Page numbers
 * outside 1 to 6 get empty spans.
 */
#include "planner/data/help_data.h"

namespace planner::data {

namespace {

// Short aliases of the header's attributes, so each table line names its role in a few letters.
constexpr int body = help_body_attribute;
constexpr int heading = help_heading_attribute;
constexpr int footer = help_footer_attribute;

// Characters 24 and 25 of the screen font are the up and down arrows.
#define UP_ARROW "\x18"
// Macros ignore the namespace and stay defined to the end of the file; adjacent literals join, so
// UP_ARROW " PREVIOUS" becomes one string.
#define DOWN_ARROW "\x19"

// The first page's lines, all in the body attribute; footer_1 goes with it.
const HelpText page_1[] = {
    {3, 4, body, "TINTARIUM  version 1.0  (2026)"},
    {7, 18, body, "This note was written in December 2026."},
    {9, 18, body, "Tintarium plans the 16 colours of the 640 x 480 screen"},
    {10, 18, body, "of QBasic, QB and VBDOS programs, one palette at a time."},
    {12, 18, body, "Palette editor - 14 colour boxes and a background"},
    {13, 18, body, "Auto-shade     - 14 shades from one or three colours"},
    {14, 18, body, "Scribora       - text and menu colour combinations"},
    {15, 18, body, "Ready-Made     - 44 palettes to start from"},
    {17, 18, body, "The whole program is one file with its help built in."},
    {19, 18, body, "Comments and ideas for a later version are welcome."},
    {21, 18, body, "Your palettes stay on your own disk."},
    {23, 18, body, "Tintarium is free to use, to copy and to share."},
    {24, 18, body, "It comes with no warranty of any kind."},
    {25, 18, body, "Enjoy your colours."},
};

const HelpText page_2[] = {
    {5, 26, heading, "Welcome to Tintarium."},
    {10, 7, body, "This program is for QBasic programmers (and QB and VBDOS ones),"},
    {11, 7, body, "to create palettes for screen mode 12 applications."},
    {13, 7, body, "Palettes can be saved to file, and colour files saved before"},
    {14, 7, body, "can be opened from within the program. Saving and opening work"},
    {15, 7, body, "with any directory or drive by giving the path, for example:"},
    {16, 7, body, "c:\\colors\\blues.003"},
    {18, 7, body, "If you place a copy of this program in the directory where"},
    {19, 7, body, "you want to keep your colour files, you can save and open"},
    {20, 7, body, "them there without typing a path."},
};

const HelpText page_3[] = {
    {6, 7, body, "Any page of this program can be captured with a DOS screen-"},
    {7, 7, body, "capture program, or with the print-screen key, which sends"},
    {8, 7, body, "the image to the clipboard."},
    {10, 7, body, "Screen mode 12 shows 15 foreground colours at one time,"},
    {11, 7, body, "chosen from a master palette of 262,144 colours."},
    {13, 7, body, "This program shows 14 colours at a time and uses the 15th for text."},
    {17, 7, body, "A subprogram called Scribora helps you plan background, text"},
    {18, 7, body, "and menu box colour combinations."},
    {20, 7, body, "A subprogram called Ready-Made displays pre-made palettes."},
    {22, 7, body, "A subprogram called Grid displays an 80 X 28 (640 X 448 pixel)"},
    {23, 7, body, "grid as a help in planning user interfaces."},
};

// This page gives the same colour-value formula that help_palette's entries follow.
const HelpText page_4[] = {
    {2, 7, body, "The three primary colours of light are red, green and blue."},
    {3, 7, body, "Their values range from 0 to 63."},
    {5, 7, body, "0  = absence of a particular hue."},
    {6, 7, body, "63 = totality of a particular hue."},
    {8, 7, body, "The format is red,green,blue."},
    {11, 7, body, "Examples :"},
    {13, 8, body, "0, 0, 0 = black"},
    {14, 7, body, "20,20,20 = dark gray"},
    {15, 7, body, "50,50,50 = light gray"},
    {16, 7, body, "63,63,63 = white"},
    {18, 7, body, "32,17,7 , 40,25,15 , 48,33,23 , 56,41,31  are all browns."},
    {20, 7, body, "0, 0, 63 = bright blue.     17,20,40 = muted blue."},
    {22, 7, body, "63,53,0 ,  63,63,22   are yellows."},
    {24, 7, body, "The code numbers of the colours are shown too; they are:"},
    {25, 7, body, "code number = (65536*blue)+(256*green)+red. (for programmers only.)"},
};

// The diagram is built from single characters placed one by one; each "\\" in the source is one
// backslash on screen, the second number growing by two from line to line.
const HelpText page_5[] = {
    {3, 7, body, "A useful feature is Auto-shade."},
    {5, 7, body, "A good way to use it is to set boxes 1, 5 and 11 first and then"},
    {6, 7, body, "select Auto-shade. Box 5 must hold the lowest value for each"},
    {7, 7, body, "hue, and box 11 the highest."},
    {10, 7, body, "BOX 1     ---------  darker  ------>    BOX 5"},
    {12, 9, body, "l"},
    {12, 18, body, "\\"},
    {13, 9, body, "i"},
    {13, 20, body, "\\"},
    {14, 9, body, "g"},
    {14, 22, body, "\\"},
    {15, 9, body, "h"},
    {15, 24, body, "\\"},
    {16, 9, body, "t"},
    {16, 26, body, "\\"},
    {17, 9, body, "e"},
    {17, 28, body, "\\"},
    {18, 9, body, "r"},
    {18, 30, body, "\\"},
    {19, 32, body, "\\"},
    {20, 9, body, "\\/"},
    {20, 33, body, "_\\|"},
    {22, 7, body, "BOX 11"},
    {22, 36, body, "most gray"},
};

// The last page; its own text says the instructions cannot be reached again without a restart.
const HelpText page_6[] = {
    {7, 3, body, "No mouse is used with this program."},
    {9, 3, body, "To change the background colour, press b, then use the arrow"},
    {10, 3, body, "keys to select a hue and to increase or decrease the hue"},
    {11, 3, body, "value."},
    {13, 3, body, "To change the foreground colours (the boxes), press f,"},
    {14, 3, body, "enter a number (1-14) and press enter."},
    {15, 3, body, "Then use the arrow keys to select a hue and to increase"},
    {16, 3, body, "or decrease the hue values."},
    {18, 3, body, "To review these instructions after going on from this page,"},
    {19, 3, body, "the program must be restarted."},
};

// Page 1's footer, starting further left than the middle pages' to leave room for the F5 start
// text.
const HelpText footer_1[] = {
    {28, 3, footer, "Press F1 to exit"},
    {28, 27, footer, UP_ARROW " PREVIOUS         NEXT " DOWN_ARROW "        START PROGRAM : F5"},
};

// Shared by pages 2 to 5, which offer only moving back and forth.
const HelpText footer_middle[] = {
    {28, 7, footer, "Press F1 to exit"},
    {28, 34, footer, UP_ARROW " PREVIOUS      NEXT " DOWN_ARROW},
};

// The last page offers no NEXT, only going back or starting the program.
const HelpText footer_6[] = {
    {28, 3, footer, "Press F1 to exit"},
    {28, 34, footer, UP_ARROW " PREVIOUS              START PROGRAM: F5"},
};

}  // namespace

// Each entry holds a slot, three levels and the value 65536*blue + 256*green + red; for slot 3,
// 43*65536 = 2818048.
const std::array<PaletteColour, 5> help_palette = {{
    {0, 43, 46, 42, 2764331},
    {1, 33, 34, 31, 2040353},
    {2, 26, 27, 24, 1579802},
    {3, 0, 0, 43, 2818048},
    {15, 63, 63, 63, 4144959},
}};

// Each array converts to a span of its full length, so adding a line to a page needs no count kept
// elsewhere.
std::span<const HelpText> help_body(int page) {
    switch (page) {
        case 1:
            return page_1;
        case 2:
            return page_2;
        case 3:
            return page_3;
        case 4:
            return page_4;
        case 5:
            return page_5;
        case 6:
            return page_6;
        default:
            // Any other page number, 0 or negative included, lands here.
            return {};
    }
}

// Pages 2 to 5 share one footer array, so a change to footer_middle shows on all four.
std::span<const HelpText> help_footer(int page) {
    switch (page) {
        case 1:
            return footer_1;
        case 2:
        case 3:
        case 4:
        case 5:
            return footer_middle;
        case 6:
            return footer_6;
        default:
            return {};
    }
}

}  // namespace planner::data
