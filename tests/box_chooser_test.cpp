// The box chooser (editor keys F and B) through the real planner on the headless runtime.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "planner/planner.h"
#include "platform/frontend.h"
#include "platform/runtime.h"
#include "platform/text_readback.h"
#include "tests/scenario.h"

namespace {

// Any key ends the title's key wait; S on help page 1 starts the editor.
const std::string to_editor = "xS";

// Red levels and colour values of the editor's starting boxes 1 to 14.
const int default_red[14] = {36, 63, 0, 59, 38, 34, 63, 0, 47, 32, 37, 54, 0, 38};
const unsigned default_value[14] = {1650980, 2242367, 465664,  12091,   990758,  3027746, 2108735,
                                    1974016, 6959,    3872,    3484965, 1842742, 2490368, 38};

struct LegendPlace {
    int row, column;
};
const LegendPlace legend_place[14] = {{15, 66}, {15, 69}, {15, 72}, {15, 75}, {15, 78}, {16, 66}, {16, 69},
                                      {16, 72}, {16, 75}, {16, 77}, {17, 65}, {17, 68}, {17, 71}, {17, 74}};

const char* const legend_lines[3] = {" 1  2  3  4  5", " 6  7  8  9 10", "11 12 13 14"};

size_t count_of(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<size_t>(std::count(events.begin(), events.end(), event));
}

using scenario::dump_events;

// The number legend's attribute digits with box n highlighted in attribute n + 1.
std::string legend_attributes(int row, int highlighted) {
    std::string attrs;
    for (char c : std::string(legend_lines[row - 15])) attrs += c == ' ' ? '.' : '1';
    if (highlighted > 0 && legend_place[highlighted - 1].row == row) {
        const char digit = "0123456789ABCDEF"[highlighted + 1];
        const size_t at = static_cast<size_t>(legend_place[highlighted - 1].column - 65);
        const size_t width = highlighted >= 10 ? 2 : 1;
        for (size_t i = 0; i < width; ++i) attrs[at + i] = digit;
    }
    return attrs;
}

void expect_legend(const scenario::Snapshot& snap, int highlighted, const std::string& label) {
    for (int row = 15; row <= 17; ++row) {
        const std::string line = legend_lines[row - 15];
        EXPECT_EQ(snap.at(row, 65, line.size()), line) << label;
        EXPECT_EQ(snap.attr_at(row, 65, line.size()), legend_attributes(row, highlighted)) << label << " row " << row;
    }
}

// An accepted entry selects box n: its number is highlighted in its own attribute, and
// the up arrow then steps the red level of that box.
TEST(BoxChooserEntry, AcceptedNumbersSelectTheirBox) {
    struct Case {
        std::string typed;
        int box;
    };
    const Case cases[] = {{"1", 1}, {"3abc", 3}, {" 3", 3}, {"10", 10}, {"12", 12}, {"14", 14}, {"9", 9}};
    for (const Case& c : cases) {
        const scenario::Run run = scenario::run_script(to_editor + "F" + c.typed + "{ENTER}{SNAP chosen}{UP}{SNAP stepped}");
        ASSERT_EQ(run.exit_status, 0) << c.typed << dump_events(run);
        EXPECT_EQ(count_of(run.events, "beep"), 0u) << c.typed;

        const scenario::Snapshot chosen = run.snap("chosen");
        expect_legend(chosen, c.box, "'" + c.typed + "'");
        // The prompt is gone and the editor's prompts and hue line are back.
        EXPECT_EQ(chosen.at(25, 50, 6), "      ") << c.typed;
        EXPECT_EQ(chosen.at(25, 17, 29), "Press F to select foreground.");
        EXPECT_EQ(chosen.at(27, 15, 27), "  Hue:  RED  green  blue  :");

        const scenario::Snapshot stepped = run.snap("stepped");
        const int index = c.box - 1;
        const unsigned expected = default_red[index] < 63 ? default_value[index] + 1 : default_value[index];
        EXPECT_EQ(stepped.palette[static_cast<size_t>(c.box + 1)], expected) << c.typed;
        EXPECT_EQ(stepped.palette[0], 2039583u) << c.typed;  // the background is not touched
    }
}

// A rejected entry beeps and asks again, with the "? " of the line input where the "#"
// stood; the prompt stays until a number 1 to 14 comes.
TEST(BoxChooserEntry, RejectedEntriesBeepAndAskAgain) {
    for (const std::string typed : {"0", "15", "-3", "abc", "", "14.5", "0.9"}) {
        const scenario::Run run =
            scenario::run_script(to_editor + "F" + typed + "{ENTER}{SNAP again}3{ENTER}{UP}{SNAP chosen}");
        ASSERT_EQ(run.exit_status, 0) << typed << dump_events(run);
        EXPECT_EQ(count_of(run.events, "beep"), 1u) << "'" << typed << "'";

        const scenario::Snapshot again = run.snap("again");
        EXPECT_EQ(again.at(25, 50, 12), "Box ?       ") << "'" << typed << "'";
        expect_legend(again, 0, typed);

        const scenario::Snapshot chosen = run.snap("chosen");
        expect_legend(chosen, 3, typed);
        EXPECT_EQ(chosen.palette[4], 465664u + 1) << typed;
    }
}

// A prefixed number with too many digits is an overflow (error 6); answered Yes, the
// entry reads as 0 and is rejected.
TEST(BoxChooserEntry, OverflowingEntryIsReportedThenRejected) {
    for (const std::string typed : {"&HFFFFFFFFF", "1E999"}) {
        const scenario::Run run = scenario::run_script(to_editor + "F" + typed + "{ENTER}{YES}{SNAP again}7{ENTER}");
        ASSERT_EQ(run.exit_status, 0) << typed << dump_events(run);
        EXPECT_EQ(count_of(run.events, "error 6 Overflow box yes"), 1u) << typed << dump_events(run);
        EXPECT_EQ(count_of(run.events, "beep"), 1u) << typed;
        EXPECT_EQ(run.snap("again").at(25, 50, 12), "Box ?       ") << typed;
    }
}

// A number with a fraction is accepted, but matches no legend number: the highlight of
// the box chosen before stays.
TEST(BoxChooserEntry, FractionIsAcceptedWithoutNewHighlight) {
    const scenario::Run run = scenario::run_script(to_editor + "F5{ENTER}F2.5{ENTER}{SNAP chosen}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(count_of(run.events, "beep"), 0u);
    expect_legend(run.snap("chosen"), 5, "2.5 after 5");
}

// Only columns 50 to 61 are erased after the entry: a long entry leaves its tail.
TEST(BoxChooserEntry, LongEntryLeavesItsTailOnThePromptRow) {
    const scenario::Run run = scenario::run_script(to_editor + "F00000003{ENTER}{SNAP chosen}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    const scenario::Snapshot chosen = run.snap("chosen");
    EXPECT_EQ(chosen.at(25, 50, 14), "            03");
    expect_legend(chosen, 3, "00000003");
}

// B selects the background without a question and marks its label with four bars;
// the next F prompt erases them, while B leaves the legend's highlight alone.
TEST(BoxChooserBackground, MarkersComeWithBAndGoWithF) {
    const scenario::Run run = scenario::run_script(to_editor + "F4{ENTER}B{SNAP back}{UP}{SNAP stepped}F{SNAP asking}" +
                                                   "2{ENTER}b{SNAP again}");
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);

    const scenario::Snapshot back = run.snap("back");
    for (const auto& [row, column] : {std::pair{24, 3}, {25, 3}, {24, 12}, {25, 12}}) {
        EXPECT_EQ(back.at(row, column, 1), "|") << row << "," << column;
        EXPECT_EQ(back.attr_at(row, column, 1), "1");
    }
    expect_legend(back, 4, "B after 4");
    EXPECT_EQ(count_of(run.events, "beep"), 0u);

    // The up arrow now steps the background's red level.
    EXPECT_EQ(run.snap("stepped").palette[0], 2039583u + 1);

    const scenario::Snapshot asking = run.snap("asking");
    for (const auto& [row, column] : {std::pair{24, 3}, {25, 3}, {24, 12}, {25, 12}})
        EXPECT_EQ(asking.at(row, column, 1), " ") << row << "," << column;
    EXPECT_EQ(asking.at(25, 50, 12), "Box ?       ");

    // Lower-case b works the same, with the markers back.
    const scenario::Snapshot again = run.snap("again");
    EXPECT_EQ(again.at(24, 3, 1), "|");
    EXPECT_EQ(again.at(25, 12, 1), "|");
    expect_legend(again, 2, "b after 2");
}

// A front end whose clock moves 0.01 s at every timer poll and that notes each new
// look of the hue line (columns 22 to 41) and the arrow legend (columns 44 to 52),
// with the timer reading at which it first showed.
class FlashWatcher : public platform::Frontend {
public:
    explicit FlashWatcher(double start) : clock_(start) {}

    struct Look {
        std::string shown;
        double reading;
    };
    std::vector<Look> looks;

    void wait_for_input(platform::Runtime&, const platform::PlannerWait&) override { throw platform::ProgramEnded{0}; }
    void timer_polled(platform::Runtime& runtime) override {
        if (++polls_ > 100000) throw platform::ProgramEnded{1};  // a pause that never ends
        clock_ += 0.01;
        const platform::PageText text = platform::read_page_text(runtime.copy_page());
        const std::string shown = cells(text, 22, 20) + "|" + cells(text, 44, 9);
        if (looks.empty() || looks.back().shown != shown) looks.push_back({shown, reading()});
    }
    double clock_seconds() override { return std::fmod(clock_, 86400.0); }
    bool ask_continue(const platform::ErrorReport&) override { return false; }
    void beep() override {}
    void print_page(const std::vector<std::string>&) override {}

    // The timer as the planner reads it: whole steps of 1/18.2 s since midnight.
    double reading() const { return std::floor(std::fmod(clock_, 86400.0) * 18.2) / 18.2; }

private:
    static std::string cells(const platform::PageText& text, int column, int length) {
        std::string out;
        for (int c = column; c < column + length; ++c) {
            const int code = text[26][static_cast<size_t>(c - 1)].code;
            out += code == 0 ? ' ' : code == 24 ? '^' : code == 25 ? 'v' : static_cast<char>(code);
        }
        return out;
    }
    double clock_;
    int polls_ = 0;
};

// The flash after a choice: five frames in order, each held for one pause, which ends
// at the first timer step at least 0.05 s after the pause began; across midnight too.
TEST(BoxChooserBackground, HueLineFlashesInFiveFrames) {
    const std::string legend_blank(9, ' ');
    const std::vector<std::string> frames = {
        std::string(20, ' ') + "|" + legend_blank,
        " BLUE               |" + legend_blank,
        " BLUE  green        |" + legend_blank,
        " RED  green  blue  :|" + legend_blank,
        " RED  green  blue   |^ value v",
    };
    for (const double start : {43200.0, 86399.93}) {
        SCOPED_TRACE(start);
        FlashWatcher watcher(start);
        platform::Runtime rt(watcher);
        planner::Planner planner(rt);
        rt.set_screen_mode(12);
        rt.set_color(1);
        rt.locate_cursor(27, 15);
        rt.print_string("  Hue:  red  GREEN  blue  :");
        rt.locate_cursor(27, 44);
        rt.print_string(rt.chr_string(24) + " value " + rt.chr_string(25));

        planner.background_pick = 1;
        planner.box_chooser();
        EXPECT_EQ(planner.slot, 20);
        EXPECT_EQ(planner.background_pick, 0);
        EXPECT_EQ(rt.screen().foreground(), 1);

        // The first look is the frame printed before the first poll.
        ASSERT_EQ(watcher.looks.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(watcher.looks[i].shown, frames[i]) << "frame " << i + 1;
        // Each frame stays one timer step (1/18.2 s is the first step that reaches 0.05 s).
        double previous = watcher.looks[0].reading;
        for (size_t i = 1; i < frames.size(); ++i) {
            double next = watcher.looks[i].reading;
            if (next < previous) next += 86400;
            EXPECT_NEAR(next - previous, 1 / 18.2, 1e-3) << "frame " << i + 1;
            previous = next;
        }
    }
}

// F4 pressed while the box number is typed runs its dialog right after the entry,
// before the number is taken; the chooser then goes on.
TEST(BoxChooserEntry, SaveKeyDuringTheEntryRunsAfterIt) {
    const scenario::TempDir dir = scenario::make_temp_dir();
    scenario::Options options;
    options.cwd = dir.path;
    const scenario::Run run =
        scenario::run_script(to_editor + "F1{F4}1{ENTER}{SNAP dialog}chosen.col{ENTER}{SNAP chosen}", options);
    ASSERT_EQ(run.exit_status, 0) << dump_events(run);
    EXPECT_EQ(run.snap("dialog").at(10, 24, 12), "SAVE file as");
    expect_legend(run.snap("chosen"), 11, "11 after the save");
}

}  // namespace
