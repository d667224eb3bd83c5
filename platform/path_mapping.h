#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Typed names (the way the help pages show them, "c:\colors\blues.003") onto host paths.
// The file dialogs and the directory listing share this one mapping:
// - the typed characters are code page 437 (the screen's and the keyboard's): the host
//   path spells them in UTF-8, and existing names are compared in that spelling;
// - "\" and "/" both separate folders;
// - a leading drive letter with a colon names the host's one file system: "X:\a\b" is
//   "/a/b" for every letter X, and "X:a" (no separator after the colon) is "a" in the
//   working directory, since the only drive is the current one;
// - a name without a drive letter or a leading separator is relative to the working
//   directory;
// - a folder or file that exists is found case-insensitively and by the short name that
//   the listing shows for it, so a path copied from the listing opens the same entry;
//   an entry whose name matches exactly always wins, and of several that differ only in
//   case the first in byte order. Case is that of ASCII letters and of the letters
//   beyond it that the code page holds in both cases (é and É). A host name that is no UTF-8 is
//   found by its short name.
struct HostPath {
    std::string path;
    int error = 0;  // 53 for an empty name, a NUL character or a name beyond any host limit
};

// 2 when the typed name begins with a drive letter and a colon, else 0.
size_t drive_prefix_length(std::string_view typed);

// The host path of a typed name (in UTF-8), without looking at the file system.
HostPath map_typed_path(std::string_view typed);

// Splits a host path into its folder ("." when it names none) and its last part.
struct FolderAndName {
    std::string folder;
    std::string name;  // empty when the path ends with a separator
};
FolderAndName split_host_path(const std::string& host_path);

// The host path with every existing folder and, when `resolve_last` is set, the last
// part found by exact name, then case-insensitively, then by short name. Parts that
// match nothing stay as typed.
std::string resolve_host_path(const std::string& host_path, bool resolve_last);

// ---- Short names (the 8.3 form of the listing)
//
// Every entry of a folder gets a short name in capitals: a name part of 1 to 8
// characters and an optional extension of 1 to 3 after a dot, from the characters
// A-Z 0-9 ! # $ % & ' ( ) - @ ^ _ ` { } ~. A host name that already has that form once
// put in capitals keeps it (the first such name in byte order wins when two differ only
// in case). Any other name is cut: leading dots dropped, each character outside the set
// (blanks, further dots, non-ASCII bytes) becomes "_", the extension is the first three
// characters after the last dot, and the name part is the first characters before it
// followed by "~N", with N counting from 1 in byte order of the host names until the
// short name is unique in the folder ("MY_PAL~1.COL", "MY_PAL~2.COL", ...; from ~10 the
// name part gives up one more character). So a short name is stable for a given folder
// content and unique within it.
std::map<std::string, std::string> short_names(const std::vector<std::string>& host_names);

// The names in a folder (without "." and ".."); false when it cannot be read.
bool read_folder(const std::string& folder, std::vector<std::string>& names);

// Comparison without regard to case of names spelt in UTF-8, for the letters that code
// page 437 holds in both cases (code_page_capital); other characters, and bytes that are
// no UTF-8, compare exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace platform
