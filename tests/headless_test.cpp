// tintarium-script end to end: the real planner on the headless runtime, its snapshot
// files, events and exit statuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenario.h"

namespace {

using scenario::run_script;

size_t characters(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

uint32_t big_endian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

TEST(HeadlessTest, SnapshotFilesHaveTheirForms) {
    const scenario::Run run = run_script("{SNAP title}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.events, (std::vector<std::string>{"end"}));

    // name.txt: 30 text lines of 80 characters, an empty line, 30 attribute lines.
    const std::string text = run.file("title.txt");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), 61u);
    for (size_t i = 0; i < 61; ++i) EXPECT_EQ(characters(lines[i]), i == 30 ? 0u : 80u) << "line " << i + 1;

    const scenario::Snapshot snap = run.snap("title");
    EXPECT_EQ(snap.at(28, 3, 8), "EXIT: F1");
    EXPECT_EQ(snap.at(28, 62, 18), "PRESS DOWN-ARROW ↓");
    EXPECT_EQ(snap.attr_at(28, 3, 8), "77777.77");  // a blank cell is "."
    // The fade has run to its end before the key wait: red level 40.
    EXPECT_EQ(snap.palette[15], 40u);
    EXPECT_EQ(snap.palette[7], 4138020u);
    EXPECT_EQ(snap.page.size(), 307200u);
    EXPECT_EQ(snap.pixel(0, 0), 1);
    EXPECT_EQ(snap.pixel(639, 479), 0);

    // name.pal: 16 lines "ATTRIBUTE VALUE".
    const std::string palette = run.file("title.pal");
    EXPECT_EQ(palette.rfind("0 1180676\n1 1973790\n", 0), 0u) << palette;
    EXPECT_EQ(std::count(palette.begin(), palette.end(), '\n'), 16);

    // name.png: the page at scale 1.
    const std::string png = run.file("title.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(big_endian(png, 16), 640u);
    EXPECT_EQ(big_endian(png, 20), 480u);
}

TEST(HeadlessTest, KeysArriveOneAtATimeAndSnapshotsWaitForThem) {
    const scenario::Run run = run_script("x{SNAP p1}{DOWN}{SNAP p2}\n{UP}{SNAP p1again}{SNAP twice}");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.snap("p1").at(1, 68, 11), "page 1 of 6");
    EXPECT_EQ(run.snap("p2").at(1, 68, 11), "page 2 of 6");
    EXPECT_EQ(run.snap("p1again").at(1, 68, 11), "page 1 of 6");
    // Two snapshots at one wait show the same page.
    EXPECT_EQ(run.file("p1again.page"), run.file("twice.page"));
}

TEST(HeadlessTest, RunsAreIdentical) {
    const std::string script = "{SNAP a}x{DOWN}{DOWN}{UP}{SNAP b}";
    const scenario::Run first = run_script(script);
    const scenario::Run second = run_script(script);
    ASSERT_EQ(first.exit_status, 0);
    ASSERT_EQ(second.exit_status, 0);
    for (const char* file : {"a.page", "a.pal", "a.txt", "a.png", "b.page", "b.png", "events.log"})
        EXPECT_EQ(first.file(file), second.file(file)) << file;
}

TEST(HeadlessTest, UnusableScriptRunsNothing) {
    const scenario::Run run = run_script("{SNAP a}\nab{NOPE}");
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.error_output.find(":2:3:"), std::string::npos) << run.error_output;
    EXPECT_NE(run.error_output.find("{NOPE}"), std::string::npos) << run.error_output;
    EXPECT_FALSE(run.has_file("a.txt"));
    EXPECT_FALSE(run.has_file("events.log"));
}

TEST(HeadlessTest, ErrorBoxTakesTheAnswerThatFollows) {
    struct Case {
        std::string script;
        int exit_status;
        std::string first_event;
    };
    // A save into a folder that does not exist fails with "Path not found" before the
    // error handler has ever been armed.
    const std::string save = "x{F4}nowhere/blues.003{ENTER}";
    const Case cases[] = {
        {save + "{NO}", 0, "error 76 Path not found box no"},
        {save, 3, "error 76 Path not found box"},
        // An answer met while the planner waits for a key is skipped.
        {"{YES}" + save, 3, "error 76 Path not found box"},
        {save + "{YES}", 3, "error 76 Path not found box yes"},
    };
    for (const Case& c : cases) {
        const scenario::Run run = run_script(c.script);
        EXPECT_EQ(run.exit_status, c.exit_status) << c.script << "\n" << run.error_output;
        ASSERT_GE(run.events.size(), 2u) << c.script;
        EXPECT_EQ(run.events.front(), c.first_event) << c.script;
        EXPECT_EQ(run.events.back(), "end") << c.script;
    }
}

TEST(HeadlessTest, PrintedPagesGoToFiles) {
    // The editor's menu prints the palette (m, p); the page goes out ten virtual seconds
    // after the last printed text, or at the end of the run.
    struct Case {
        std::string script;
        int pages;
    };
    const Case cases[] = {{"xsmp", 1}, {"xsmpmp", 1}, {"xsmp{WAIT 9}mp", 1}, {"xsmp{WAIT 11}mp", 2}};
    for (const Case& c : cases) {
        const scenario::Run run = run_script(c.script);
        ASSERT_EQ(run.exit_status, 0) << run.error_output;
        std::vector<std::string> expected;
        for (int page = 1; page <= c.pages; ++page) expected.push_back("print page " + std::to_string(page));
        expected.push_back("end");
        EXPECT_EQ(run.events, expected) << c.script;
        const std::string text = run.file("print-1.txt");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 60) << c.script;
        EXPECT_EQ(run.file("print-1.png").substr(0, 4), "\x89PNG") << c.script;
    }
}

TEST(HeadlessTest, ProgramEndsByCloseByWaitingOutOrByTheEndPrompt) {
    // {CLOSE} ends the run at the next boundary; later items are never reached.
    scenario::Run run = run_script("{CLOSE}x{SNAP never}");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_FALSE(run.has_file("never.txt"));
    EXPECT_EQ(run.events, (std::vector<std::string>{"end"}));

    // A script that only waits still ends.
    run = run_script("{WAIT 20}{SNAP later}");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(run.has_file("later.txt"));

    // F1 shows the end prompt, which any key ends.
    run = run_script("x{F1}{SNAP bye}{F2}{SNAP gone}");
    EXPECT_EQ(run.exit_status, 0) << run.error_output;
    EXPECT_EQ(run.snap("bye").at(30, 1, 26), "Press any key to continue ");
    EXPECT_FALSE(run.has_file("gone.txt"));
    EXPECT_EQ(run.events, (std::vector<std::string>{"end"}));
}

}  // namespace
