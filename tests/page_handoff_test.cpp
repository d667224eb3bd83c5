#include <gtest/gtest.h>

#include <memory>

#include "devices_frontend.h"
#include "platform/runtime.h"
#include "platform/window/page_handoff.h"

namespace {

using platform::PageImage;

// The window takes pages into empty places at first (the handoff then makes its next
// page itself); every page taken is whole, stays the window's, and is never the one the
// handoff copies the next page into.
TEST(PageHandoff, PagesAreMadeAsFirstNeededAndATakenPageStaysTheTakers) {
    devices_test::RecordingFrontend frontend;
    platform::Runtime runtime(frontend);
    runtime.set_screen_mode(12);
    int wakes = 0;
    platform::window::PageHandoff handoff([&] { ++wakes; });
    const auto draw_and_wait = [&](int colour) {
        runtime.draw_line(10, 10, 200, 100, colour, platform::Shape::filled_box);
        handoff.page_changed(runtime);
        handoff.planner_waits();
    };

    std::unique_ptr<PageImage> presented;
    EXPECT_FALSE(handoff.take(presented));
    EXPECT_EQ(presented, nullptr) << "nothing was handed over";

    draw_and_wait(4);
    ASSERT_TRUE(handoff.take(presented));
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->at(50, 50), 4);

    // The handoff gave its page away for none: the next is copied into a new one.
    draw_and_wait(9);
    std::unique_ptr<PageImage> taken;
    ASSERT_TRUE(handoff.take(taken));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->at(50, 50), 9);
    EXPECT_EQ(presented->at(50, 50), 4) << "the page on show was written over";

    // From now on pages are exchanged: the window's older page goes back for the next.
    std::swap(taken, presented);
    const PageImage* given_back = taken.get();
    draw_and_wait(12);
    ASSERT_TRUE(handoff.take(taken));
    EXPECT_EQ(taken->at(50, 50), 12);
    EXPECT_EQ(presented->at(50, 50), 9);
    draw_and_wait(2);
    ASSERT_TRUE(handoff.take(taken));
    EXPECT_EQ(taken.get(), given_back) << "the page given back is used again";
    EXPECT_EQ(taken->at(50, 50), 2);
    EXPECT_EQ(presented->at(50, 50), 9);
    EXPECT_EQ(wakes, 4);
}

}  // namespace
