#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "tests/devices_frontend.h"

using namespace std::string_literals;

namespace {

// The text operations as the planner calls them: each error reaches the error box
// (which the recording front end answers with Yes) and the operation gives its fallback.
TEST(NumbersRuntimeText, OperationsAndTheirErrors) {
    devices_test::RecordingFrontend frontend;
    platform::Runtime runtime(frontend);

    EXPECT_EQ(runtime.chr_string(24), "\x18");
    EXPECT_EQ(runtime.chr_string(2.5), "\x02");  // codes round half to even
    EXPECT_EQ(runtime.chr_string(-0.5), "\0"s);
    EXPECT_EQ(runtime.chr_string(255.4), "\xFF");
    EXPECT_TRUE(frontend.errors.empty());
    EXPECT_EQ(runtime.chr_string(255.5), "");  // 256
    EXPECT_EQ(runtime.chr_string(-0.6), "");   // -1
    EXPECT_EQ(frontend.errors, (std::vector<int>{5, 5}));

    frontend.errors.clear();
    EXPECT_EQ(runtime.val_function(" 1 2.5xyz"), 12.5);
    EXPECT_EQ(runtime.val_function("&HFFFF"), -1);
    EXPECT_TRUE(frontend.errors.empty());
    EXPECT_EQ(runtime.val_function("&H12345"), 0);
    EXPECT_EQ(frontend.errors, (std::vector<int>{6}));

    EXPECT_EQ(runtime.single_to_str(1650980.0f), " 1650980");
    EXPECT_EQ(runtime.concat_strings(runtime.chr_string(0), "H"), "\0H"s);
    EXPECT_TRUE(runtime.strings_equal("\0H"s, "\0H"s));
    EXPECT_FALSE(runtime.strings_equal("\0H"s, "\0h"s));  // byte for byte, case counts
    EXPECT_FALSE(runtime.strings_equal("\0H"s, "\0"s));
}

}  // namespace
