// Typed names against host names: short names of awkward folders (many names of one
// start, names that already are short names, case twins, the ~9/~10 step, extensions
// that collide), pinned by a table and checked against the rule itself on generated
// folders; case beyond ASCII; which of several host names a typed name finds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/listing.h"
#include "platform/path_mapping.h"
#include "tests/scenario.h"

namespace {

using ShortNames = std::map<std::string, std::string>;

// The rule as the README gives it, written the plain way: names in byte order, those
// already of the 8.3 form keep it in capitals (the first of case twins), the others are
// cut and numbered from ~1 up to the first short name that is still free.
bool short_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string("!#$%&'()-@^_`{}~").find(c) != std::string::npos;
}

std::string capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool of_short_form(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string::npos && (extension.empty() || extension.size() > 3)) return false;
    return std::all_of(base.begin(), base.end(), short_character) &&
           std::all_of(extension.begin(), extension.end(), short_character);
}

std::string cut(const std::string& text) {
    std::string out;
    for (const char c : capitals(text)) out += short_character(c) ? c : '_';
    return out;
}

ShortNames rule_short_names(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    ShortNames result;
    std::set<std::string> taken;
    for (const std::string& name : names)
        if (of_short_form(capitals(name)) && taken.insert(capitals(name)).second) result[name] = capitals(name);
    for (const std::string& name : names) {
        if (result.count(name)) continue;
        if (name == "." || name == "..") {
            result[name] = name;
            continue;
        }
        std::string stripped = name.substr(std::min(name.find_first_not_of('.'), name.size()));
        if (stripped.empty()) stripped = "_";
        const size_t dot = stripped.rfind('.');
        std::string base = cut(stripped.substr(0, dot));
        if (base.empty()) base = "_";
        const std::string extension = dot == std::string::npos ? "" : cut(stripped.substr(dot + 1)).substr(0, 3);
        for (int number = 1;; ++number) {
            const std::string tail = "~" + std::to_string(number);
            std::string candidate = base.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + tail;
            if (!extension.empty()) candidate += "." + extension;
            if (taken.insert(candidate).second) {
                result[name] = candidate;
                break;
            }
        }
    }
    return result;
}

std::vector<std::string> names_of(const ShortNames& shorts) {
    std::vector<std::string> names;
    for (const auto& entry : shorts) names.push_back(entry.first);
    return names;
}

}  // namespace

TEST(DevicesShortNames, AwkwardFoldersTable) {
    const std::vector<ShortNames> folders = {
        // Names of one start across the ~9/~10 step, with two of their short names
        // already taken by names that have that form, and a name part as short as theirs
        // from ~10 on.
        {{"PALETT~1.COL", "PALETT~1.COL"},
         {"palet.colour", "PALET~1.COL"},
         {"palet~10.col", "PALET~10.COL"},
         {"palette 1.col", "PALETT~2.COL"},
         {"palette 10.col", "PALETT~3.COL"},
         {"palette 11.col", "PALETT~4.COL"},
         {"palette 12.col", "PALETT~5.COL"},
         {"palette 2.col", "PALETT~6.COL"},
         {"palette 3.col", "PALETT~7.COL"},
         {"palette 4.col", "PALETT~8.COL"},
         {"palette 5.col", "PALETT~9.COL"},
         {"palette 6.col", "PALET~11.COL"},
         {"palette 7.col", "PALET~12.COL"},
         {"palette 8.col", "PALET~13.COL"},
         {"palette 9.col", "PALET~14.COL"}},
        // Two starts that differ in the sixth character share their name part from ~10 on.
        {{"abcdex 1", "ABCDEX~1"},  {"abcdex 10", "ABCDEX~2"}, {"abcdex 11", "ABCDEX~3"},
         {"abcdex 2", "ABCDEX~4"},  {"abcdex 3", "ABCDEX~5"},  {"abcdex 4", "ABCDEX~6"},
         {"abcdex 5", "ABCDEX~7"},  {"abcdex 6", "ABCDEX~8"},  {"abcdex 7", "ABCDEX~9"},
         {"abcdex 8", "ABCDE~10"},  {"abcdex 9", "ABCDE~11"},  {"abcdey 1", "ABCDEY~1"},
         {"abcdey 10", "ABCDEY~2"}, {"abcdey 11", "ABCDEY~3"}, {"abcdey 2", "ABCDEY~4"},
         {"abcdey 3", "ABCDEY~5"},  {"abcdey 4", "ABCDEY~6"},  {"abcdey 5", "ABCDEY~7"},
         {"abcdey 6", "ABCDEY~8"},  {"abcdey 7", "ABCDEY~9"},  {"abcdey 8", "ABCDE~12"},
         {"abcdey 9", "ABCDE~13"}},
        // Case twins, and names that are already the short name another would get.
        {{"README", "README"},
         {"Readme", "README~2"},
         {"readme", "README~3"},
         {"readme~1", "README~1"},
         {"A_B~1.C", "A_B~1.C"},
         {"a b.c", "A_B~2.C"},
         {"a+b.c", "A_B~3.C"}},
        // Extensions cut to three characters meet; further dots become "_".
        {{"long name", "LONG_N~1"},
         {"long name.c", "LONG_N~1.C"},
         {"long name.co", "LONG_N~1.CO"},
         {"long name.col", "LONG_N~1.COL"},
         {"long name.colour", "LONG_N~2.COL"},
         {"long.name.col", "LONG_N~3.COL"},
         {"x.tar.gz", "X_TAR~1.GZ"},
         {"x_tar.gz", "X_TAR.GZ"}},
        // Leading dots, a trailing dot, nothing but dots, and letters beyond ASCII.
        {{".", "."},
         {"..", ".."},
         {"...", "_~1"},
         {"..hidden", "HIDDEN~1"},
         {".col", "COL~1"},
         {".hidden", "HIDDEN~2"},
         {"CAF\xc3\x89.COL", "CAF__~1.COL"},
         {"caf\xc3\xa8.col", "CAF__~2.COL"},
         {"caf\xc3\xa9.col", "CAF__~3.COL"},
         {"col", "COL"},
         {"hidden", "HIDDEN"},
         {"name.", "NAME~1"}},
    };
    for (const ShortNames& expected : folders) {
        std::vector<std::string> names = names_of(expected);
        std::reverse(names.begin(), names.end());  // the order of the host's folder is no matter
        EXPECT_EQ(platform::short_names(names), expected) << names.back();
        EXPECT_EQ(rule_short_names(names), expected) << names.back();
    }
}

// Generated folders: families of one start (up to past ~100), names that already have the
// short form, case twins and odd pieces, each checked against the plain rule.
TEST(DevicesShortNames, GeneratedFoldersFollowTheRule) {
    std::mt19937 random(1505);
    const std::vector<std::string> pieces = {"pal", "PAL", "ette", " ", ".", "..", "~1", "~10", "~9", "col",
                                             "COL", "c",   "\xc3\xa9", "x", "1", "9", "-", "_", "abcdef"};
    const std::vector<std::string> starts = {"palette-", "Palette ", "pal~", "ab", "abcdefg", "long name "};
    const std::vector<std::string> extensions = {"", ".col", ".COL", ".colour", ".c", ".x.col"};
    auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
    for (int folder = 0; folder < 200; ++folder) {
        std::vector<std::string> names;
        const size_t families = pick(3);
        for (size_t family = 0; family < families; ++family) {
            const std::string start = starts[pick(starts.size())];
            const std::string extension = extensions[pick(extensions.size())];
            const size_t members = 1 + pick(130);
            for (size_t member = 0; member < members; ++member)
                names.push_back(start + std::to_string(member) + extension);
        }
        const size_t loose = pick(40);
        for (size_t i = 0; i < loose; ++i) {
            std::string name;
            for (size_t count = 1 + pick(5); count > 0; --count) name += pieces[pick(pieces.size())];
            names.push_back(name);
        }
        // Some names take a short name that another name of the folder would get, in
        // capitals or in small letters.
        const ShortNames first = rule_short_names(names);
        for (const auto& entry : first) {
            if (pick(8) != 0) continue;
            std::string taken = entry.second;
            if (pick(2))
                for (char& c : taken)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            names.push_back(taken);
        }
        std::shuffle(names.begin(), names.end(), random);
        ASSERT_EQ(platform::short_names(names), rule_short_names(names)) << "folder " << folder;
    }
}

// ---- Case

// The letters that code page 437 holds in both cases match either way, in UTF-8 as the
// host spells them; a letter whose capital the code page lacks, a letter and its
// unaccented form, and bytes that are no UTF-8 match only themselves.
TEST(DevicesNameCase, CodePageLettersOfBothCasesMatchEitherWay) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"\xc3\xa7", "\xc3\x87"},  // ç Ç
        {"\xc3\xbc", "\xc3\x9c"},  // ü Ü
        {"\xc3\xa9", "\xc3\x89"},  // é É
        {"\xc3\xa4", "\xc3\x84"},  // ä Ä
        {"\xc3\xa5", "\xc3\x85"},  // å Å
        {"\xc3\xa6", "\xc3\x86"},  // æ Æ
        {"\xc3\xb6", "\xc3\x96"},  // ö Ö
        {"\xc3\xb1", "\xc3\x91"},  // ñ Ñ
    };
    for (const auto& [small, capital] : pairs) {
        EXPECT_TRUE(platform::equal_ignoring_case("x" + small + ".col", "X" + capital + ".COL")) << small;
        EXPECT_TRUE(platform::equal_ignoring_case("X" + capital + ".COL", "x" + small + ".col")) << small;
        EXPECT_TRUE(platform::wildcard_match("*" + capital + "*", "x" + small + ".col")) << small;
        EXPECT_TRUE(platform::wildcard_match("?" + small + ".*", "X" + capital + ".COL")) << small;
    }
    const std::vector<std::pair<std::string, std::string>> unequal = {
        {"\xc3\xa0", "\xc3\x80"},  // à and À, which the code page lacks
        {"\xc3\xa9", "e"},          // é and e
        {"\xc3\xa9", "E"},
        {"\xe9", "\xc9"},            // é and É in Latin-1: no UTF-8
        {"\xe9", "\xc3\xa9"},
        {"\xc3\xa9", "\xc3\xa9x"},
    };
    for (const auto& [a, b] : unequal) {
        EXPECT_FALSE(platform::equal_ignoring_case(a, b)) << a << " " << b;
        EXPECT_FALSE(platform::equal_ignoring_case(b, a)) << a << " " << b;
        EXPECT_FALSE(platform::wildcard_match(a, b)) << a << " " << b;
    }
    EXPECT_TRUE(platform::equal_ignoring_case("\xe9", "\xe9"));
}

namespace {

namespace fs = std::filesystem;

class DevicesNameLookup : public ::testing::Test {
protected:
    void SetUp() override {
        saved_cwd = fs::current_path();
        fs::current_path(folder.path);
    }
    void TearDown() override { fs::current_path(saved_cwd); }
    static void make(const std::string& name) { std::ofstream(name) << "x"; }
    // What a typed name (code page 437) finds.
    static std::string found(const std::string& typed) {
        return platform::resolve_host_path(platform::map_typed_path(typed).path, true);
    }

    scenario::TempDir folder = scenario::make_temp_dir();
    fs::path saved_cwd;
};

}  // namespace

// A typed name that differs from host names only in case finds the one that matches
// exactly, else the first in byte order, for accented letters as for ASCII ones.
TEST_F(DevicesNameLookup, ExactMatchWinsThenTheFirstInByteOrder) {
    const std::string cafe_capital_c = "Caf\xc3\xa9.col", cafe_capital_e = "caf\xc3\x89.col";
    for (const std::string& name : {cafe_capital_c, cafe_capital_e, std::string("Abc.col"), std::string("aBC.col")})
        make(name);
    fs::create_directory("\xc3\xa9t\xc3\xa9");  // été
    make("\xc3\xa9t\xc3\xa9/blues.col");

    struct Case {
        std::string typed;  // code page 437: 0x82 é, 0x90 É
        std::string host;
    };
    const std::vector<Case> cases = {
        {"caf\x90.col", cafe_capital_e},  // exact
        {"Caf\x82.col", cafe_capital_c},  // exact
        {"CAF\x90.COL", cafe_capital_c},  // both by case: "C" before "c"
        {"caf\x82.col", cafe_capital_c},
        {"aBC.col", "aBC.col"},            // the same rule for ASCII letters
        {"ABC.COL", "Abc.col"},
        {"\x90T\x90\\BLUES.COL", "\xc3\xa9t\xc3\xa9/blues.col"},  // a folder by case
        {"c\x82" "f\x82.col", "c\xc3\xa9" "f\xc3\xa9.col"},                // no match: as typed
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.typed), c.host) << c.typed;

    // One host name left: each case of the typed name finds it.
    fs::remove(cafe_capital_c);
    for (const char* typed : {"CAF\x90.COL", "caf\x82.col", "cAf\x90.cOl"}) EXPECT_EQ(found(typed), cafe_capital_e);
}
