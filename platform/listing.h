#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a directory listing prints, line by line (see Runtime::files_listing).
struct Listing {
    int error = 0;                   // 5: nothing is printed; 53: only `current_folder`
    std::string current_folder;      // "C:\WORK\MAIN": the working directory as a short path
    std::vector<std::string> items;  // 18 columns each: "BLUES   .003      ", "COLORS      <DIR> "
    std::string free_bytes;          // " 123456789 Bytes free"
};

// The listing of a typed drive and path (path_mapping.h maps it onto the host):
// - a path that ends in "\" or "/" (or a drive alone) lists every entry of that folder,
//   "." and ".." first where the folder is not the root;
// - otherwise its last part is matched, without regard to case, against the short name
//   and the host name of each entry, "*" standing for any run of characters and "?" for
//   any one; a last part ending in ".*" also matches either name where it has no
//   extension (a dot after its leading dots): "MY PAL*.*" lists "my palette". A
//   folder named without the final separator so lists only its own entry;
// - the entries are shown by short name (path_mapping.h), sorted by it;
// - the free bytes are those of the listed folder's file system, available to this
//   program, in full digits.
Listing make_listing(std::string_view typed_path);

// The 18-column item of a short name: the name part padded to 8 columns, the dot and
// extension in the last 4 of 12 columns, then "<DIR> " or six blanks.
std::string listing_item(const std::string& short_name, bool folder);

// The working directory as a short path in capitals ("C:\WORK\MAIN"); false when it
// cannot be found.
bool current_folder_short_path(std::string& out);

// Matches a name against a pattern of "*" (any run of characters) and "?" (any one
// character, a whole UTF-8 character of a host name) without regard to case, as
// equal_ignoring_case (path_mapping.h) compares names.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace platform
