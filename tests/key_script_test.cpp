// The key script of scripted runs: characters, brace names, directives and the errors
// of an unusable script.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/key_script.h"

namespace {

using platform::headless::KeyScript;
using platform::headless::parse_key_script;
using platform::headless::ScriptItem;
using Kind = ScriptItem::Kind;

// An extended key's code: a zero byte, then the scan code, so ext('H') is the two bytes 0 and 'H'
// that UP gives.
std::string ext(char scan) { return std::string(1, '\0') + scan; }

// Each brace name, parsed as a script on its own, must give one key item; the last case shows that
// names match without regard to case.
TEST(KeyScriptTest, NamedKeysGiveTheirCodes) {
    struct Case {
        const char* name;
        std::string code;
        int function_key;
    };
    // Function keys carry their number as well as their code; every other key carries 0.
    const Case cases[] = {
        {"ENTER", "\r", 0},      {"ESC", "\x1b", 0},      {"BKSP", "\b", 0},       {"TAB", "\t", 0},
        {"SPACE", " ", 0},       {"UP", ext('H'), 0},     {"DOWN", ext('P'), 0},   {"LEFT", ext('K'), 0},
        {"RIGHT", ext('M'), 0},  {"HOME", ext('G'), 0},   {"END", ext('O'), 0},    {"PGUP", ext('I'), 0},
        {"PGDN", ext('Q'), 0},   {"INS", ext('R'), 0},    {"DEL", ext('S'), 0},    {"F1", ext(';'), 1},
        {"F2", ext('<'), 2},     {"F4", ext('>'), 4},     {"F5", ext('?'), 5},     {"F10", ext('D'), 10},
        {"F12", ext('\x86'), 12}, {"enter", "\r", 0},
    };
    for (const Case& c : cases) {
        const KeyScript script = parse_key_script(std::string("{") + c.name + "}");
        ASSERT_FALSE(script.error) << c.name;
        ASSERT_EQ(script.items.size(), 1u) << c.name;
        EXPECT_EQ(script.items[0].kind, Kind::key);
        EXPECT_EQ(script.items[0].key.code, c.code) << c.name;
        EXPECT_EQ(script.items[0].key.function_key, c.function_key) << c.name;
    }
}

TEST(KeyScriptTest, CharactersBracesAndLineEnds) {
    // Line ends are no keys; doubled braces are literal ones; a code page character
    // typed in UTF-8 is its one-byte key.
    const KeyScript script = parse_key_script("a{{\r\n}}b\n é{SPACE}");
    ASSERT_FALSE(script.error);
    std::vector<std::string> codes;
    for (const ScriptItem& item : script.items) codes.push_back(item.key.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"a", "{", "}", "b", " ", "\x82", " "}));
    // Where each item stands, for error messages and debugging.
    EXPECT_EQ(script.items[3].line, 2);
    EXPECT_EQ(script.items[3].column, 3);
    EXPECT_EQ(script.items[6].line, 3);
    EXPECT_EQ(script.items[6].column, 3);
}

TEST(KeyScriptTest, Directives) {
    // Directive names also match without regard to case, snapshot names may hold '-' and '.', and
    // a wait of 0 seconds is accepted.
    const KeyScript script = parse_key_script("{SNAP title-1}{WAIT 2.5}{YES}{NO}{CLOSE}{snap x.y}{WAIT 0}");
    ASSERT_FALSE(script.error);
    ASSERT_EQ(script.items.size(), 7u);
    EXPECT_EQ(script.items[0].kind, Kind::snap);
    EXPECT_EQ(script.items[0].name, "title-1");
    EXPECT_EQ(script.items[1].kind, Kind::wait);
    EXPECT_DOUBLE_EQ(script.items[1].seconds, 2.5);
    EXPECT_EQ(script.items[2].kind, Kind::yes);
    EXPECT_EQ(script.items[3].kind, Kind::no);
    EXPECT_EQ(script.items[4].kind, Kind::close);
    EXPECT_EQ(script.items[5].name, "x.y");
    EXPECT_EQ(script.items[6].seconds, 0);
}

// An unusable script gives no items, and the error points to where the fault starts: an unclosed
// brace is reported at its '{' even across a line end, and a stray '}' at itself.
TEST(KeyScriptTest, UnusableScriptsNameLineAndColumn) {
    struct Case {
        std::string text;
        int line;
        int column;
        std::string message_part;
    };
    const Case cases[] = {
        {"ab\ncd{FOO}e", 2, 3, "unknown name {FOO}"},
        {"é{F13}", 1, 2, "unknown name {F13}"},
        {"{F0}", 1, 1, "unknown name"},
        {"{ENTER x}", 1, 1, "unknown name"},
        {"x{ENTER", 1, 2, "'{'"},
        {"x{EN\nTER}", 1, 2, "'{'"},
        {"\n\n  }", 3, 3, "'}'"},
        {"{SNAP}", 1, 1, "SNAP"},
        {"{SNAP ../up}", 1, 1, "SNAP"},
        {"{SNAP .hidden}", 1, 1, "SNAP"},
        {"{WAIT}", 1, 1, "WAIT"},
        {"{WAIT -1}", 1, 1, "WAIT"},
        {"{WAIT 1e9}", 1, 1, "WAIT"},
        {"{WAIT nan}", 1, 1, "WAIT"},
        {"ok\xff", 1, 3, "UTF-8"},
        {"\xe2\x82\xac", 1, 1, "no key"},  // the euro sign has no key
    };
    for (const Case& c : cases) {
        const KeyScript script = parse_key_script(c.text);
        ASSERT_TRUE(script.error) << c.text;
        // Items parsed before the error, such as "ab" and "cd" in the first case, are discarded
        // rather than returned.
        EXPECT_TRUE(script.items.empty());
        EXPECT_EQ(script.error->line, c.line) << c.text;
        EXPECT_EQ(script.error->column, c.column) << c.text;
        // The message need only contain the expected part, so its wording can grow around it.
        EXPECT_NE(script.error->message.find(c.message_part), std::string::npos)
            << c.text << ": " << script.error->message;
    }
}

}  // namespace
