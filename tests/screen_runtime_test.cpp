// The graphics page operations as the planner calls them through the runtime: errors
// reach the step boundary, and presenters see each change of the page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace {

using platform::PlannerWait;
using platform::Runtime;

class PageFrontend : public platform::Frontend {
public:
    void wait_for_input(Runtime&, const PlannerWait&) override { throw platform::ProgramEnded{0}; }
    void timer_polled(Runtime&) override {}
    double clock_seconds() override { return 0; }
    bool ask_continue(const platform::ErrorReport& report) override {
        errors.push_back(report.number);
        return true;
    }
    void beep() override {}
    void print_page(const std::vector<std::string>&) override {}
    void page_changed(Runtime&) override { ++changes; }

    std::vector<int> errors;
    int changes = 0;
};

class ScreenRuntimeTest : public ::testing::Test {
protected:
    PageFrontend frontend;
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(frontend);
};

TEST_F(ScreenRuntimeTest, EachFailingOperationRaisesItsErrorAtItsBoundary) {
    rt->set_screen_mode(12);
    rt->set_screen_mode(13);
    rt->set_palette_entry(3, 64);
    rt->set_palette_entry(16, 0);
    rt->set_color(16);
    rt->locate_cursor(31, 1);
    rt->draw_line(0, 0, 10, 10, 20.0);
    rt->draw_line(0, 0, 1e6, 10);
    rt->draw_string("C2 BM 0,0 R5 Q");
    auto buffer = std::make_unique<platform::ImageBuffer>();
    rt->graphics_get(0, 0, 639, 479, *buffer);
    rt->graphics_get(167, 126, 473, 264, *buffer);
    rt->graphics_put(432, 16, *buffer);
    EXPECT_EQ(frontend.errors, (std::vector<int>{5, 5, 5, 5, 5, 5, 6, 5, 5, 5}));

    // The failed operations left the page and palette as they were; the turtle's line
    // before the bad command stays.
    const platform::PageImage page = rt->copy_page();
    EXPECT_EQ(page.palette, platform::default_palette);
    EXPECT_EQ(page.at(5, 0), 2);
    EXPECT_EQ(page.at(6, 0), 0);
    EXPECT_EQ(rt->screen().foreground(), 15);
}

// Every operation that changes the page or palette tells the front end after the
// change, so that a copy taken then shows it.
TEST_F(ScreenRuntimeTest, PresentersHearOfEveryChangeAndCopyIt) {
    auto page = std::make_unique<platform::PageImage>();
    rt->set_screen_mode(12);
    int changes = frontend.changes;
    EXPECT_GT(changes, 0);

    rt->set_palette_entry(4, 4144959);
    EXPECT_GT(frontend.changes, changes);
    rt->copy_page(*page);
    EXPECT_EQ(page->palette[4], 4144959u);

    changes = frontend.changes;
    rt->locate_cursor(2, 3);
    rt->print_string("A");
    rt->print_line_end();
    EXPECT_GT(frontend.changes, changes);
    rt->copy_page(*page);
    EXPECT_EQ(rt->screen().cursor_row(), 3);
    bool lit = false;
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 24; ++x) lit = lit || page->at(x, y) == 15;
    EXPECT_TRUE(lit);

    changes = frontend.changes;
    rt->set_palette_entry();
    EXPECT_GT(frontend.changes, changes);
    rt->copy_page(*page);
    EXPECT_EQ(page->palette, platform::default_palette);
    EXPECT_TRUE(frontend.errors.empty());
}

}  // namespace
