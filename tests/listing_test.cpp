// The directory listing: its form on a fixture folder, the cut to short names, the
// wildcards, and the errors 53 and 5, alone and printed through the runtime.

#include "platform/listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/text_readback.h"
#include "tests/devices_frontend.h"

namespace fs = std::filesystem;

namespace {

std::string backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class DevicesListing : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder's name is already a short name (two letters and mkdtemp's six
        // letters and digits), so its short path cannot change while other programs
        // make and remove folders beside it in /tmp.
        char pattern[] = "/tmp/tlXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        for (const char* name :
             {"blues.003", "my palette file.col", "my palette copy.col", "readme", ".hidden", "a.b"})
            std::ofstream(dir + "/" + name) << "x";
        fs::create_directory(dir + "/colors");
        std::ofstream(dir + "/colors/inner.txt") << "x";
        saved_cwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(saved_cwd);
        fs::remove_all(dir);
    }

    std::string dir;
    fs::path saved_cwd;
};

const std::vector<std::string> all_items = {
    ".           <DIR> ", "..          <DIR> ", "A       .B        ",
    "BLUES   .003      ", "COLORS      <DIR> ", "HIDDEN~1          ",
    "MY_PAL~1.COL      ", "MY_PAL~2.COL      ", "README            ",
};

std::vector<std::string> page_rows(const platform::Runtime& runtime) {
    std::istringstream text(platform::page_text_snapshot(platform::read_page_text(runtime.copy_page())));
    std::vector<std::string> rows;
    std::string line;
    while (rows.size() < 30 && std::getline(text, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
    }
    return rows;
}

// " 123456 Bytes free"
bool free_bytes_line(const std::string& line) {
    const std::string tail = " Bytes free";
    if (line.size() <= tail.size() + 1 || line[0] != ' ' || !line.ends_with(tail)) return false;
    const std::string digits = line.substr(1, line.size() - 1 - tail.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "C:\NAME\NAME.EXT...": each part a short name in capitals.
bool short_path(const std::string& path) {
    if (!path.starts_with("C:\\")) return false;
    std::istringstream parts(path.substr(3));
    std::string part;
    while (std::getline(parts, part, '\\')) {
        const size_t base = std::min(part.find('.'), part.size());
        const size_t extension = base < part.size() ? part.size() - base - 1 : 1;
        if (base == 0 || base > 8 || extension < 1 || extension > 3) return false;
        for (char c : part)
            if ((c >= 'a' && c <= 'z') || c == ' ' || static_cast<unsigned char>(c) > 126) return false;
    }
    return true;
}

}  // namespace

TEST_F(DevicesListing, FolderWithFinalSeparatorListsEveryEntry) {
    for (const std::string& typed :
         {"c:" + backslashed(dir) + "\\", dir + "/", std::string("c:"), std::string(".\\")}) {
        const platform::Listing listing = platform::make_listing(typed);
        ASSERT_EQ(listing.error, 0) << typed;
        EXPECT_EQ(listing.items, all_items) << typed;
        EXPECT_TRUE(free_bytes_line(listing.free_bytes)) << listing.free_bytes;
    }
}

TEST_F(DevicesListing, LastPartMatchesNamesAndWildcards) {
    struct Case {
        std::string typed;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"*.col", {"MY_PAL~1.COL      ", "MY_PAL~2.COL      "}},
        {"my palette f*", {"MY_PAL~2.COL      "}},  // the host name matches too
        {"MY_PAL~1.COL", {"MY_PAL~1.COL      "}},
        {"?????.003", {"BLUES   .003      "}},
        {"Blues.*", {"BLUES   .003      "}},
        {"readme.*", {"README            "}},  // ".*" also matches no extension
        {"colors", {"COLORS      <DIR> "}},    // a folder without the separator: its own entry
        {"c:" + backslashed(dir) + "\\COLORS", {"COLORS      <DIR> "}},
        {"COLORS\\", {".           <DIR> ", "..          <DIR> ", "INNER   .TXT      "}},
        {"*.*", all_items},
        {"..", {"..          <DIR> "}},
    };
    for (const Case& c : cases) {
        const platform::Listing listing = platform::make_listing(c.typed);
        EXPECT_EQ(listing.error, 0) << c.typed;
        EXPECT_EQ(listing.items, c.items) << c.typed;
    }
    for (const std::string& typed :
         {std::string("nothing*"), std::string("missing\\"), std::string("c:\\no\\such\\folder\\"),
          std::string("blues.003\\"), std::string(""), std::string(5000, 'q'), std::string("a\0b", 3)}) {
        const platform::Listing listing = platform::make_listing(typed);
        EXPECT_EQ(listing.error, 53) << typed.substr(0, 40);
        EXPECT_TRUE(listing.items.empty());
        EXPECT_FALSE(listing.current_folder.empty());
    }
}

// "NAME.*" stands for NAME without an extension in its full name as in its short name.
TEST_F(DevicesListing, DotStarMatchesFullNamesWithoutExtension) {
    for (const char* name : {"my palette", "..profile", "archive."}) std::ofstream(dir + "/" + name) << "x";
    struct Case {
        std::string typed;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"my palette.*", {"MY_PAL~1          "}},
        {"MY PAL*.*", {"MY_PAL~1          ", "MY_PAL~1.COL      ", "MY_PAL~2.COL      "}},
        {"my pal?tte.*", {"MY_PAL~1          "}},
        {"MY_PAL~1.*", {"MY_PAL~1          ", "MY_PAL~1.COL      "}},
        {"..profile.*", {"PROFIL~1          "}},  // leading dots are no extension
        {".hidden.*", {"HIDDEN~1          "}},
        {"archive.*", {"ARCHIV~1          "}},
        {"my palette file.*", {"MY_PAL~2.COL      "}},
    };
    for (const Case& c : cases) {
        const platform::Listing listing = platform::make_listing(c.typed);
        EXPECT_EQ(listing.error, 0) << c.typed;
        EXPECT_EQ(listing.items, c.items) << c.typed;
    }
    // A full name with an extension is not matched by its name part alone, nor "." and
    // ".." by a pattern of dots.
    for (const char* typed : {"my palette file.col.*", "my palette copy.*x", "a.*.*"}) {
        const platform::Listing listing = platform::make_listing(typed);
        EXPECT_EQ(listing.error, 53) << typed;
    }
    EXPECT_EQ(platform::make_listing("..*").items,
              (std::vector<std::string>{"..          <DIR> ", "PROFIL~1          "}));
}

// The matcher's table: "*" runs over any characters, a "*" or "?" in the name among
// them; "?" is one character, a whole UTF-8 character of a host name; ASCII letters
// match without regard to case.
TEST(DevicesWildcards, MatcherTable) {
    struct Case {
        std::string pattern;
        std::string name;
        bool match;
    };
    const std::vector<Case> cases = {
        {"*", "", true},
        {"*", "anything", true},
        {"?", "", false},
        {"?", "a", true},
        {"a*c", "abbc", true},
        {"a*c", "abcd", false},
        {"A*C", "abc", true},
        {"a**c", "ac", true},
        {"*.col", "x.col.bak", false},
        {"*.col", "x.bak.col", true},
        {"*a", "ba*a", true},
        // A pattern's wildcards stay wildcards when the name holds the same characters.
        {"a*c", "a*bc", true},
        {"*", "*x", true},
        {"long*.text", "long*name.text", true},
        {"a?c", "a*c", true},
        {"a*", "a?", true},
        {"a*c", "a*b", false},
        // Names as the host spells them: é is two bytes and one character.
        {"caf?.col", "caf\xc3\xa9.col", true},
        {"caf??.col", "caf\xc3\xa9.col", false},
        {"*\xc3\xa9*", "caf\xc3\xa9.col", true},
        {"caf?.col", "caf\xe9.col", true},  // a byte that is no UTF-8 is one character
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DevicesListing, CurrentFolderIsAShortPathThatTypesBack) {
    const platform::Listing listing = platform::make_listing("*");
    ASSERT_EQ(listing.error, 0);
    const std::string& folder = listing.current_folder;
    ASSERT_TRUE(folder.starts_with("C:\\TMP\\")) << folder;
    EXPECT_TRUE(short_path(folder)) << folder;
    // Typed back, it names this folder.
    EXPECT_EQ(platform::make_listing(folder + "\\").items, all_items);
}

TEST_F(DevicesListing, UnreadableCurrentFolderIsError5) {
    fs::create_directory(dir + "/gone");
    fs::current_path(dir + "/gone");
    fs::remove(dir + "/gone");
    const platform::Listing listing = platform::make_listing("*");
    EXPECT_EQ(listing.error, 5);
    EXPECT_TRUE(listing.current_folder.empty() && listing.items.empty());
}

TEST_F(DevicesListing, PrintedFromTheCursorFourItemsToARow) {
    devices_test::RecordingFrontend frontend;
    platform::Runtime runtime(frontend);
    runtime.set_screen_mode(12);
    const std::string current = platform::make_listing("*").current_folder;

    runtime.files_listing("");  // the empty text: no match
    runtime.files_listing("*");
    std::vector<std::string> rows = page_rows(runtime);
    EXPECT_EQ(rows[0], current);
    EXPECT_EQ(rows[1], current);
    EXPECT_EQ(rows[2], all_items[0] + all_items[1] + all_items[2] + all_items[3].substr(0, 12));
    EXPECT_EQ(rows[3], all_items[4] + all_items[5] + all_items[6] + all_items[7].substr(0, 12));
    EXPECT_EQ(rows[4], all_items[8].substr(0, 6));
    EXPECT_TRUE(free_bytes_line(rows[5])) << rows[5];
    EXPECT_EQ(rows[6], "");
    EXPECT_EQ(runtime.screen().cursor_row(), 7);
    EXPECT_EQ(runtime.screen().cursor_column(), 1);
    EXPECT_EQ(frontend.errors, (std::vector<int>{53}));

    // A long listing scrolls rows 1 to 29.
    for (int i = 0; i < 150; ++i) std::ofstream(dir + "/file" + std::to_string(i) + ".pal") << "x";
    runtime.files_listing("*.PAL");
    rows = page_rows(runtime);
    EXPECT_TRUE(free_bytes_line(rows[27])) << rows[27];
    EXPECT_EQ(rows[26], "FILE98  .PAL      FILE99  .PAL");
    EXPECT_EQ(rows[28], "");
    EXPECT_EQ(frontend.errors.size(), 1u);
}

// A typed pattern (code page 437) meets the host's UTF-8 names without regard to the case
// of the accented letters that have both cases: "CAFÉ.*" lists café.col.
TEST_F(DevicesListing, AccentedCapitalsMatchHostNamesOfSmallLetters) {
    std::ofstream(dir + "/caf\xc3\xa9.col") << "x";
    for (const char* typed : {"CAF\x90.*", "caf\x82.COL", "*\x90*"}) {
        const platform::Listing listing = platform::make_listing(typed);
        EXPECT_EQ(listing.error, 0) << typed;
        EXPECT_EQ(listing.items, std::vector<std::string>{"CAF__~1 .COL      "}) << typed;
    }
    EXPECT_EQ(platform::make_listing("caf\x85.col").error, 53);  // à: another letter
}
