// The editor's routines on state built directly: levels outside 0..63 (which only a
// colour file brings in), slots with a fraction, the full redisplay's routes and the
// key chain's flag tests. A small front end feeds keys and answers the error box.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "planner/editor/background_contrast.h"
#include "planner/planner.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/text_readback.h"

namespace {

// Front end that hands the runtime one queued key per input wait and records error numbers. It
// ends the program with status 0 once the queue is empty, so a routine that keeps waiting stops
// instead of hanging.
class FeedingFrontend : public platform::Frontend {
public:
    // Each remaining empty poll returns once without a key, before any queued key is pressed. This
    // lets a test make a loop wait more than once for the same key.
    void wait_for_input(platform::Runtime& runtime, const platform::PlannerWait&) override {
        if (empty_polls > 0) {
            --empty_polls;
            return;
        }
        if (keys.empty()) throw platform::ProgramEnded{0};
        runtime.keyboard().press(platform::KeyPress{keys.front(), 0});
        keys.pop_front();
    }
    // The clock moves forward 0.01 seconds on each timer poll, so code that waits on the clock
    // sees time pass.
    void timer_polled(platform::Runtime&) override { clock += 0.01; }
    double clock_seconds() override { return clock; }
    // Answering true lets the routine go on past the error box. The numbers are kept so a test can
    // check which errors were raised, and in what order.
    bool ask_continue(const platform::ErrorReport& report) override {
        errors.push_back(report.number);
        return true;
    }
    void beep() override {}
    void print_page(const std::vector<std::string>&) override {}

    std::deque<std::string> keys;
    int empty_polls = 0;
    double clock = 43200;
    std::vector<int> errors;
};

// The members are built in declaration order: the frontend first, then the runtime that is handed
// it, then the planner on that runtime. Reordering them would hand on objects that are not yet
// constructed.
struct Editor {
    FeedingFrontend frontend;
    platform::Runtime runtime{frontend};
    planner::Planner planner{runtime};

    Editor() {
        runtime.set_screen_mode(12);
        runtime.set_color(1);
    }

    // Runs a routine; the entry it went to, or nothing when it returned.
    template <typename Routine>
    std::optional<planner::Entry> run(Routine routine) {
        // Only planner::Transfer is caught, and its target tells the test which entry the routine
        // jumped to. ProgramEnded and any other exception reach the test uncaught.
        try {
            routine();
        } catch (const planner::Transfer& transfer) {
            return transfer.target;
        }
        return std::nullopt;
    }

    // The characters of a text row, from a column on.
    std::string text(int row, int column, int length) const {
        // Rows and columns are 1-based, as on the screen, hence the minus one. A code of 0 reads
        // as a blank and a negative code reads as '?'.
        const platform::PageText cells = platform::read_page_text(runtime.copy_page());
        std::string out;
        for (int c = column; c < column + length; ++c) {
            const int code = cells[static_cast<size_t>(row - 1)][static_cast<size_t>(c - 1)].code;
            out += code == 0 ? ' ' : code < 0 ? '?' : static_cast<char>(code);
        }
        return out;
    }

    // Reads from a copy of the page, so it gives the palette the runtime actually holds rather
    // than the planner's own palette_value.
    uint32_t palette(int attribute) const {
        return runtime.copy_page().palette[static_cast<size_t>(attribute)];
    }
};

// Extended keys reach the key chain as a NUL followed by a letter.
const std::string up_key = std::string(1, '\0') + "H";
const std::string down_key = std::string(1, '\0') + "P";
const std::string left_key = std::string(1, '\0') + "K";
const std::string right_key = std::string(1, '\0') + "M";

// Levels outside 0..63: each arrow clamps its own side only, and a colour value with
// bits outside the level fields is refused by the palette with error 5.
TEST(EditorLevelsOutsideRange, StepsClampOneSideAndThePaletteRefusesBadValues) {
    struct Case {
        float blue;
        bool up;
        float blue_after;
        bool refused;
        const char* levels_line;
        const char* value_line;
    };
    // Worked value for the first row: 65536·69 + 256·49 + 36 = 4534564. A blue level of 69 has
    // bits above the six-bit level field, so the palette refuses it. The level of 70 stepped up
    // clamps to 63, giving 4141348, which is accepted. The level of −3 stepped down clamps to 0,
    // giving 12580. The level of −3 stepped up only rises to −2, giving −118492, which is refused.
    const Case cases[] = {
        {70, false, 69, true, " 36  49  69 ", " 4534564       "},
        {70, true, 63, false, " 36  49  63 ", " 4141348       "},
        {-3, false, 0, false, " 36  49  0 ", " 12580       "},
        {-3, true, -2, true, " 36  49 -2 ", "-118492       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blue) + (c.up ? " up" : " down"));
        Editor editor;
        planner::Planner& p = editor.planner;
        // Taken before the step, so that a refused value can be shown to leave the runtime's
        // palette entry unchanged.
        const uint32_t entry_before = editor.palette(2);
        // Slot 2 is the first box, whose lines are at row 5, column 6. Channel 3 is blue.
        p.slot = 2;
        p.channel = 3;
        p.red_level[2] = 36;
        p.green_level[2] = 49;
        p.blue_level[2] = c.blue;
        const auto target = editor.run([&] { c.up ? p.level_step_up() : p.level_step_down(); });
        EXPECT_EQ(target, planner::Entry::redraw_prompts);
        EXPECT_EQ(p.blue_level[2], c.blue_after);
        // The expected value uses the same float arithmetic as the planner, so negative levels
        // compare exactly.
        const float value = 65536.0f * c.blue_after + 256.0f * 49 + 36;
        EXPECT_EQ(p.palette_value[2], value);
        // A refused value still lands in palette_value; only the runtime's entry keeps its old
        // colour.
        if (c.refused) {
            EXPECT_EQ(editor.frontend.errors, std::vector<int>{platform::error::illegal_function_call});
            EXPECT_EQ(editor.palette(2), entry_before);
        } else {
            EXPECT_TRUE(editor.frontend.errors.empty());
            EXPECT_EQ(editor.palette(2), static_cast<uint32_t>(value));
        }
        // The lines show the numbers as they stand.
        EXPECT_EQ(editor.text(5, 6, static_cast<int>(std::string(c.levels_line).size())), c.levels_line);
        EXPECT_EQ(editor.text(6, 6, static_cast<int>(std::string(c.value_line).size())), c.value_line);
        EXPECT_EQ(p.slot, 2);
    }
}

// A slot with a fraction acts on the whole slot it rounds to (half to even).
TEST(EditorFractionSlot, ActsOnTheRoundedSlotEverywhere) {
    struct Case {
        float slot;
        int rounded;
        int row, column;
    };
    // Rounding is half to even: 3.5 gives 4, 2.5 gives 2, 6.6 gives 7 and 19.5 gives 20. The row
    // and column are where the lines of that slot print, and slot 20 is the background, whose
    // lines are at row 27, column 2.
    for (const Case& c :
         {Case{3.5f, 4, 5, 35}, Case{2.5f, 2, 5, 6}, Case{6.6f, 7, 12, 6}, Case{19.5f, 20, 27, 2}}) {
        SCOPED_TRACE(c.slot);
        Editor editor;
        planner::Planner& p = editor.planner;
        p.slot = c.slot;
        p.channel = 1;
        p.red_level[c.rounded] = 10;
        p.green_level[c.rounded] = 20;
        p.blue_level[c.rounded] = 30;
        EXPECT_EQ(editor.run([&] { p.level_step_up(); }), planner::Entry::redraw_prompts);
        EXPECT_EQ(p.red_level[c.rounded], 11);
        // Worked value: 30·65536 + 20·256 + 11 = 1966080 + 5120 + 11 = 1971211, which is the value
        // line checked below.
        const uint32_t value = 30 * 65536 + 20 * 256 + 11;
        EXPECT_EQ(p.palette_value[c.rounded], static_cast<float>(value));
        // The background slot, 20, writes palette entry 0; every box slot writes the entry with
        // its own number.
        EXPECT_EQ(editor.palette(c.rounded == 20 ? 0 : c.rounded), value);
        EXPECT_EQ(editor.text(c.row, c.column, 12), " 11  20  30 ");
        EXPECT_EQ(editor.text(c.row + 1, c.column, 9), " 1971211 ");
        EXPECT_EQ(p.slot, c.slot) << "the selected slot itself is left as it was";
        EXPECT_TRUE(editor.frontend.errors.empty());
    }
}

TEST(EditorContrast, RuleTable) {
    struct Case {
        float red, green, blue;
        bool light;
    };
    // The rule is light when at least two levels exceed 55, or when all three exceed 50. For
    // example, 50, 63, 50 has only one level above 55 and not all above 50, so it is dark. The row
    // 0, 56, 55 is dark because 55 does not exceed 55.
    const Case cases[] = {
        {31, 31, 31, false}, {0, 56, 56, true},   {56, 0, 56, true},   {56, 56, 0, true},
        {51, 51, 51, true},  {55, 55, 55, true},  {50, 63, 50, false}, {56, 0, 0, false},
        {0, 56, 55, false},  {50, 51, 51, false}, {63, 63, 63, true},  {0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planner::background_is_light(c.red, c.green, c.blue), c.light)
            << c.red << "," << c.green << "," << c.blue;
}

// The contrast rule runs after a step on the background only.
TEST(EditorContrast, OnlyABackgroundStepSetsTheFrameColour) {
    Editor editor;
    planner::Planner& p = editor.planner;
    // Channel 2 is green: stepping it from 55 to 56 puts both green and blue above 55. That makes
    // the background light, so the frame colour, entry 1, becomes 1.
    p.channel = 2;
    p.red_level[20] = 0;
    p.green_level[20] = 55;
    p.blue_level[20] = 56;
    p.slot = 20;
    editor.run([&] { p.level_step_up(); });
    EXPECT_EQ(p.light_background, 1);
    EXPECT_EQ(editor.palette(1), 1u);

    // The channel is still green, so this step takes slot 3 from 63 to 62. Its levels would count
    // as light, yet neither the flag nor the frame colour changes.
    p.slot = 3;
    p.red_level[3] = 63;
    p.green_level[3] = 63;
    p.blue_level[3] = 0;
    editor.run([&] { p.level_step_down(); });
    EXPECT_EQ(p.light_background, 1) << "a box step leaves the flag";
    EXPECT_EQ(editor.palette(1), 1u);

    // Blue from 56 down to 55 leaves only green above 55. The flag clears and entry 1 returns to
    // 4144959.
    p.slot = 20;
    p.channel = 3;
    editor.run([&] { p.level_step_down(); });
    EXPECT_EQ(p.light_background, 0);
    EXPECT_EQ(editor.palette(1), 4144959u);
}

// An open dialog run at a boundary inside a box's level step leaves the background
// selected: the steps still to come print the background's lines and apply the contrast
// rule. The handler here does to `slot` what the open dialog's closing redisplay does.
TEST(EditorContrast, DialogDuringABoxStepHandsTheRestOfTheStepToTheBackground) {
    Editor editor;
    planner::Planner& p = editor.planner;
    // Key trap 2 is armed, and F2 is pressed before the step starts. The trap therefore runs at
    // the first point inside the step that checks for trapped keys.
    editor.runtime.set_key_trap_state(2, true);
    editor.runtime.set_key_trap_handler(2, [&p] { p.slot = 20; });
    p.red_level[20] = 0;
    p.green_level[20] = 56;
    p.blue_level[20] = 56;
    p.slot = 3;
    p.channel = 1;
    p.red_level[3] = 10;
    editor.runtime.keyboard().press(platform::KeyPress{platform::key::function(2), 2});

    EXPECT_EQ(editor.run([&] { p.level_step_up(); }), planner::Entry::redraw_prompts);
    // The level change had already been made on slot 3 before the trap ran. Only the printing and
    // the contrast rule that follow go to slot 20.
    EXPECT_EQ(p.red_level[3], 11);
    EXPECT_EQ(p.slot, 20);
    EXPECT_EQ(editor.text(27, 2, 11), " 0  56  56 ");
    EXPECT_EQ(editor.text(5, 21, 12), std::string(12, ' ')) << "the box's lines are not printed";
    EXPECT_EQ(p.light_background, 1);
    EXPECT_EQ(editor.palette(1), 1u);
}

// The full redisplay takes the first route whose flag is set and leaves the background
// selected whichever way it ends.
TEST(EditorRedisplay, TakesTheFirstRouteAndClearsItsFlags) {
    using planner::Entry;
    struct Case {
        const char* name;
        // Unused entries of the array are value-initialised to null and skipped when the flags are
        // set.
        float planner::State::*flags[3];
        std::optional<Entry> target;
        std::vector<float planner::State::*> cleared;
        std::vector<float planner::State::*> kept;
    };
    using S = planner::State;
    // Each listed flag leads to its route, and a flag's absence lets the next one take over. The
    // "picked with others" case shows that the route clears auto_shade_done as well, while it
    // keeps redraw_main. With no flag set, redisplay_all returns without a transfer.
    const std::vector<Case> cases = {
        {"none", {}, std::nullopt, {}, {}},
        {"picked with others",
         {&S::ready_made_picked, &S::redraw_main, &S::auto_shade_done},
         Entry::redraw_from_frame_colour,
         {&S::ready_made_picked, &S::auto_shade_done},
         {&S::redraw_main}},
        {"auto-shade",
         {&S::auto_shade_done, &S::ready_made_closed},
         Entry::redraw_from_function_list,
         {&S::auto_shade_done},
         {&S::ready_made_closed}},
        {"main",
         {&S::redraw_main, &S::dir_requested},
         Entry::restore_editor_palette,
         {&S::redraw_main},
         {&S::dir_requested}},
        {"directory", {&S::dir_requested}, Entry::restore_editor_palette, {&S::dir_requested}, {}},
        {"closed", {&S::ready_made_closed}, Entry::restore_editor_palette, {&S::ready_made_closed}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor;
        planner::Planner& p = editor.planner;
        // The starting slot is 5, so that moving to slot 20 shows in every case, including the one
        // with no flag set.
        p.slot = 5;
        for (auto flag : c.flags)
            if (flag) p.*flag = 1;
        EXPECT_EQ(editor.run([&] { p.redisplay_all(); }), c.target);
        for (auto flag : c.cleared) EXPECT_EQ(p.*flag, 0);
        for (auto flag : c.kept) EXPECT_EQ(p.*flag, 1);
        EXPECT_EQ(p.slot, 20);
    }
}

// One key through the command chain, with the flags the tools leave behind.
TEST(EditorKeyChain, FlagTestsAndArrowsLeadWhereTheChainSays) {
    using planner::Entry;
    using S = planner::State;
    struct Case {
        std::string key;
        float S::*flag;
        float channel_before;
        Entry target;
        float channel_after;
    };
    // Left and right change the channel within the chain, clamping at 1 and 3, and then go to
    // redraw_prompts. A set flag is tested before the arrows: with grid_shown set, the up arrow
    // leads to redraw_from_values and not to level_step_up.
    const std::vector<Case> cases = {
        {"x", nullptr, 1, Entry::redraw_prompts, 1},
        {"\xE9", nullptr, 2, Entry::redraw_prompts, 2},
        {std::string(1, '\0') + "G", nullptr, 2, Entry::redraw_prompts, 2},  // Home
        {left_key, nullptr, 1, Entry::redraw_prompts, 1},
        {left_key, nullptr, 3, Entry::redraw_prompts, 2},
        {right_key, nullptr, 3, Entry::redraw_prompts, 3},
        {right_key, nullptr, 1, Entry::redraw_prompts, 2},
        {down_key, nullptr, 1, Entry::level_step_down, 1},
        {up_key, nullptr, 1, Entry::level_step_up, 1},
        {"T", nullptr, 1, Entry::scribora_screen, 1},
        {"t", nullptr, 1, Entry::scribora_screen, 1},
        {"x", &S::ready_made_closed, 1, Entry::redisplay_all, 1},
        {"x", &S::full_palette_loaded, 1, Entry::redraw_from_values, 1},
        {up_key, &S::grid_shown, 1, Entry::redraw_from_values, 1},
    };
    for (const Case& c : cases) {
        // The first byte is printed as a number, because extended keys begin with NUL.
        SCOPED_TRACE(std::to_string(static_cast<unsigned char>(c.key[0])) + " " + c.key.substr(1));
        Editor editor;
        planner::Planner& p = editor.planner;
        p.channel = c.channel_before;
        if (c.flag) p.*(c.flag) = 1;
        editor.frontend.keys.push_back(c.key);
        EXPECT_EQ(editor.run([&] { p.editor_key_loop(); }), c.target);
        EXPECT_EQ(p.channel, c.channel_after);
        // ready_made_closed is not checked here, since the chain hands it to redisplay_all, which
        // clears it in the redisplay test.
        if (c.flag != nullptr && c.flag != &S::ready_made_closed) {
            EXPECT_EQ(p.*(c.flag), 0) << "the chain clears its flag";
        }
    }
}

TEST(EditorKeyChain, FullPaletteClearsThePickAndPollsCountInThrees) {
    Editor editor;
    planner::Planner& p = editor.planner;
    p.full_palette_loaded = 1;
    p.ready_made_picked = 1;
    p.poll_counter = 1;
    // The single empty poll makes the loop wait twice before "q" arrives. poll_counter, starting
    // at 1, advances on each of those polls.
    editor.frontend.empty_polls = 1;
    editor.frontend.keys.push_back("q");
    EXPECT_EQ(editor.run([&] { p.editor_key_loop(); }), planner::Entry::redraw_from_values);
    EXPECT_EQ(p.ready_made_picked, 0);
    EXPECT_EQ(p.full_palette_loaded, 0);
    EXPECT_EQ(p.poll_counter, 3) << "an empty poll and the key's poll: 2, then 3";
}

}  // namespace
