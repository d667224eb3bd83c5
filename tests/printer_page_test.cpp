// The printer page: print zones, line and page ends, the idle hand-over, the picture
// of a page, and (with a CUPS service set up by tests/cups_print_test.sh) the sending.

#include "platform/printer_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cups_printer.h"
#include "platform/printer_render.h"
#include "platform/runtime.h"
#include "tests/devices_frontend.h"

using platform::PrinterPage;

TEST(DevicesPrinterPage, CommaTabGoesToTheNextZone) {
    struct Case {
        int printed;  // characters on the line before the comma
        int line;
        int column;
    };
    const std::vector<Case> cases = {
        {0, 1, 15},  {2, 1, 15},  {13, 1, 15}, {14, 1, 29}, {42, 1, 57},
        {56, 1, 71}, {69, 1, 71}, {70, 2, 1},  {79, 2, 1},  {80, 2, 1},
    };
    for (const Case& c : cases) {
        PrinterPage page;
        page.add_text(std::string(static_cast<size_t>(c.printed), 'x'));
        page.comma_tab();
        EXPECT_EQ(page.line(), c.line) << c.printed;
        EXPECT_EQ(page.column(), c.column) << c.printed;
    }

    // A box line of the printout: the items begin at columns 1, 15, 29, 43 and 57.
    PrinterPage page;
    for (const char* item : {" 1 ", " 36 ", " 49 ", " 25 ", " 1650980 "}) {
        if (page.column() > 1) page.comma_tab();
        page.add_text(item);
    }
    page.line_end();
    page.complete_page();
    const auto printed = page.take_page();
    ASSERT_TRUE(printed);
    // Digits at columns 2, 16-17, 30-31, 44-45 and 58-64.
    std::string expected(80, ' ');
    expected.replace(1, 1, "1").replace(15, 2, "36").replace(29, 2, "49").replace(43, 2, "25");
    expected.replace(57, 7, "1650980");
    EXPECT_EQ((*printed)[0], expected);
    EXPECT_EQ((*printed)[1], std::string(80, ' '));
}

TEST(DevicesPrinterPage, LinesWrapAndTheSixtyFirstLineBeginsAPage) {
    PrinterPage page;
    page.add_text(std::string(80, 'a'));
    page.line_end();  // a full line ends without an extra blank line
    page.add_text(std::string(85, 'b'));
    EXPECT_EQ(page.line(), 3);
    EXPECT_EQ(page.column(), 6);
    for (int line = 3; line < 60; ++line) page.line_end();
    EXPECT_FALSE(page.take_page());
    page.add_text("last");
    page.line_end();  // beyond the 60th line: the page is complete
    EXPECT_FALSE(page.holds_text());
    page.add_text("next");
    const auto first = page.take_page();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 60u);
    EXPECT_EQ((*first)[0], std::string(80, 'a'));
    EXPECT_EQ((*first)[1], std::string(80, 'b'));
    EXPECT_EQ((*first)[2], std::string(5, 'b') + std::string(75, ' '));
    EXPECT_EQ((*first)[59], "last" + std::string(76, ' '));
    EXPECT_FALSE(page.take_page());
    EXPECT_EQ(page.line(), 1);
    page.complete_page();
    const auto second = page.take_page();
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0].substr(0, 5), "next ");
    page.complete_page();  // an empty page is not completed
    EXPECT_FALSE(page.take_page());
}

TEST(DevicesPrinterPage, RenderedBlackOnWhiteWithAMargin) {
    std::vector<std::string> lines(60, std::string(80, ' '));
    lines[0][0] = static_cast<char>(219);  // the full block
    lines[59][79] = static_cast<char>(219);
    const platform::RgbImage image = platform::render_printer_page(lines);
    ASSERT_EQ(image.width, 80 * 8 + 80);
    ASSERT_EQ(image.height, 60 * 16 + 80);
    auto grey = [&](int x, int y) { return image.rgb[(static_cast<size_t>(y) * image.width + x) * 3]; };
    EXPECT_EQ(grey(39, 39), 255);
    EXPECT_EQ(grey(40, 40), 0);
    EXPECT_EQ(grey(47, 55), 0);
    EXPECT_EQ(grey(48, 40), 255);
    EXPECT_EQ(grey(40 + 639, 40 + 959), 0);
    EXPECT_EQ(grey(image.width - 1, image.height - 1), 255);
    size_t black = 0;
    for (size_t i = 0; i < image.rgb.size(); i += 3) black += image.rgb[i] == 0;
    EXPECT_EQ(black, 2u * 8 * 16);
}

TEST(DevicesPrinterPage, RuntimeHandsPagesOverWhenFullIdleAndAtTheEnd) {
    devices_test::RecordingFrontend frontend;
    platform::Runtime runtime(frontend);
    auto printout = [&] {  // 19 lines, as the palette printout
        for (int line = 0; line < 19; ++line) {
            runtime.lprint_make_fit("x");
            runtime.lprint_string("x");
            runtime.print_comma_tab();
            runtime.lprint_string("y");
            runtime.lprint_line_end();
        }
    };
    for (int i = 0; i < 3; ++i) printout();
    EXPECT_TRUE(frontend.pages.empty()) << "57 lines stand on one page";
    printout();
    ASSERT_EQ(frontend.pages.size(), 1u) << "the 61st line began a second page";
    EXPECT_EQ(frontend.pages[0][59].substr(0, 15), "x             y");

    frontend.clock += 9.9;
    runtime.step();
    EXPECT_EQ(frontend.pages.size(), 1u);
    frontend.clock += 0.1;
    runtime.step();
    ASSERT_EQ(frontend.pages.size(), 2u) << "ten seconds after the last printed text";
    EXPECT_EQ(frontend.pages[1][15].substr(0, 15), "x             y");
    EXPECT_EQ(frontend.pages[1][16], std::string(80, ' '));

    // Across midnight the idle time still counts from the last text.
    frontend.clock = 86395;
    printout();
    frontend.clock = 4;
    runtime.step();
    EXPECT_EQ(frontend.pages.size(), 2u);
    frontend.clock = 5.5;
    runtime.step();
    EXPECT_EQ(frontend.pages.size(), 3u);

    // The end of the run sends what is left, once.
    runtime.lprint_string("end");
    runtime.flush_printer();
    runtime.flush_printer();
    ASSERT_EQ(frontend.pages.size(), 4u);
    EXPECT_EQ(frontend.pages[3][0].substr(0, 4), "end ");
}

// Limits at the end that a service on this machine meets.
const platform::CupsPrinter::EndLimits generous_end{std::chrono::seconds(30), std::chrono::seconds(60),
                                                    std::chrono::seconds(10)};

// Runs only under tests/cups_print_test.sh, which sets up a CUPS service and says
// whether it has a default destination ("sent") or not ("dropped"). The page is handed
// over as at the end of the run, and the end waits for it: the service answers in time,
// so nothing is given up.
TEST(DevicesCupsPrinter, SendsToTheDefaultDestinationOrDropsQuietly) {
    const char* expect = std::getenv("TINTARIUM_CUPS_EXPECT");
    if (!expect) GTEST_SKIP() << "needs the CUPS service of tests/cups_print_test.sh";
    std::vector<std::string> lines(60, std::string(80, ' '));
    lines[1].replace(0, 62, " Color        red           green         blue            code");
    lines[3].replace(0, 25, " 1            36          ");
    platform::CupsPrinter printer;
    testing::internal::CaptureStderr();
    printer.submit(lines);
    EXPECT_TRUE(printer.finish(platform::CupsPrinter::Clock::now(), generous_end));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (std::string(expect) == "sent") {
        EXPECT_EQ(printer.pages_sent(), 1);
        EXPECT_EQ(printer.pages_dropped(), 0);
    } else {
        EXPECT_EQ(printer.pages_sent(), 0);
        EXPECT_EQ(printer.pages_dropped(), 1);
    }
}

// Without the CUPS library nothing can be printed: every page is dropped, and the
// reason is said once, not for each page.
TEST(DevicesCupsPrinter, WithoutTheLibraryDropsEveryPageAndSaysSoOnce) {
    std::vector<std::string> lines(60, std::string(80, ' '));
    testing::internal::CaptureStderr();
    {
        platform::CupsPrinter printer("libtintarium-no-such-library.so");
        printer.submit(lines);
        printer.submit(lines);
        EXPECT_TRUE(printer.finish(platform::CupsPrinter::Clock::now(), generous_end));
        EXPECT_EQ(printer.pages_sent(), 0);
        EXPECT_EQ(printer.pages_dropped(), 2);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot print without the printing library"), std::string::npos) << said;
    EXPECT_EQ(said.find("cannot print"), said.rfind("cannot print")) << said;
}
