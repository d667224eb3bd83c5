/*
 * A listing is built by taking the working directory as a short path, mapping the typed path onto
 * a host folder and name pattern, and reading that folder. Each entry's short and host names are
 * matched with wildcard_match, the matches are sorted and formatted with listing_item, and the
 * free space is appended. listing.error marks how far the build got: illegal function call until
 * the working directory is known, then file not found until the last step sets 0.
 */
#include "platform/listing.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/code_page.h"
#include "platform/errors.h"
#include "platform/path_mapping.h"

namespace platform {

namespace {

// Device and inode are compared, so the root is recognised however its path is spelled; a failed
// stat on either path gives false.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The buffer doubles from 256 bytes on ERANGE; once a 2 MiB buffer has failed, or on any other
// error, false is returned. A result not starting with "/" is refused too.
bool working_directory(std::string& out) {
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
        buffer.resize(buffer.size() * 2);
    }
    out = buffer.data();
    return !out.empty() && out[0] == '/';
}

// A name has an extension where a dot follows its leading dots, as its short name has.
bool has_extension(std::string_view name) {
    // Searching from the first non-dot gives ".profile" no extension and "a.b" one; a name of dots
    // only starts the search at its end and so has none.
    return name.find('.', std::min(name.find_first_not_of('.'), name.size())) != std::string_view::npos;
}

// "." and ".." come first, the others by their short names.
int order_rank(const std::string& short_name) { return short_name == "." ? 0 : short_name == ".." ? 1 : 2; }

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
    // "*" and "?" in the pattern are wildcards whatever the name holds: a name may hold
    // either character itself, which a "*" must still be able to run over.
    // Characters are whole UTF-8 characters of a host name (so "?" stands for one), or
    // single bytes where the name is no UTF-8.
    size_t p = 0, n = 0;
    // `star` is the last "*" seen and `resume` the name position it has run over to. On a mismatch
    // the match goes back there, with the star taking one more character. For "A*C" against "ABC",
    // the star first takes nothing, "C" fails on "B", and it then takes "B" and "C" matches.
    size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        const CaselessCharacter in_name = caseless_character_at(name, n);
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += in_name.length;
            continue;
        }
        if (p < pattern.size()) {
            const CaselessCharacter in_pattern = caseless_character_at(pattern, p);
            // Characters are compared by their capital forms.
            if (in_pattern.capital == in_name.capital) {
                p += in_pattern.length;
                n += in_name.length;
                continue;
            }
        }
        // Without an earlier star a mismatch cannot be undone.
        if (star == std::string_view::npos) return false;
        // The star takes one more character of the name and the rest is tried again.
        p = star + 1;
        resume += caseless_character_at(name, resume).length;
        n = resume;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars were skipped above, since they may match nothing.
    return p == pattern.size();
}

std::string listing_item(const std::string& short_name, bool folder) {
    std::string item;
    const size_t dot = short_name.find('.');
    // ".", "..", names without a dot and names over 12 characters are not split. "BLUES.003"
    // becomes "BLUES" padded to 8, then ".003".
    if (short_name == "." || short_name == ".." || dot == std::string::npos || short_name.size() > 12) {
        item = short_name;
    } else {
        item = short_name.substr(0, dot);
        item.resize(8, ' ');
        item += short_name.substr(dot);
    }
    // resize also cuts a longer item to 12 columns, so every item ends up 18 wide.
    item.resize(12, ' ');
    item += folder ? "<DIR> " : "      ";
    return item;
}

bool current_folder_short_path(std::string& out) {
    std::string path;
    if (!working_directory(path)) return false;
    // Each part is given the short name it has among its parent's entries, the same form a listing
    // of the parent shows. The root alone gives "C:\".
    out = "C:";
    std::string parent = "/";
    size_t start = 1;
    while (start < path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        start = slash + 1;
        // Doubled or trailing slashes give empty parts, which add nothing.
        if (part.empty()) continue;
        std::vector<std::string> names;
        if (!read_folder(parent, names)) names = {part};  // a folder we may pass but not read
        const auto shorts = short_names(names);
        const auto found = shorts.find(part);
        out += "\\" + (found != shorts.end() ? found->second : short_names({part}).at(part));
        parent += (parent == "/" ? "" : "/") + part;
    }
    if (out == "C:") out += "\\";
    return true;
}

Listing make_listing(std::string_view typed_path) {
    Listing listing;
    // The working directory must be readable and searchable; otherwise the listing carries only
    // the error.
    if (!current_folder_short_path(listing.current_folder) || access(".", R_OK | X_OK) != 0) {
        listing.error = error::illegal_function_call;
        return listing;
    }
    // From here, every early return keeps current_folder, so the caller can still print it.
    listing.error = error::file_not_found;

    const HostPath mapped = map_typed_path(typed_path);
    if (mapped.error) return listing;
    const FolderAndName parts = split_host_path(resolve_host_path(mapped.path, false));
    std::vector<std::string> names;
    if (!read_folder(parts.folder, names)) return listing;
    // The root gets no "." or ".." however it is spelled, since same_file compares the files
    // themselves.
    if (!same_file(parts.folder, "/")) names.insert(names.begin(), {".", ".."});
    const auto shorts = short_names(names);

    struct Entry {
        std::string short_name;
        std::string host_name;
    };
    std::vector<Entry> matches;
    const std::string& pattern = parts.name;
    // Matching either name lets a pattern written in host spelling find an entry whose short name
    // differs.
    for (const auto& [host_name, short_name] : shorts) {
        bool match =
            pattern.empty() || wildcard_match(pattern, short_name) || wildcard_match(pattern, host_name);
        // "." and ".." never take this route. "MY PAL*.*" gives the stem "MY PAL*", which matches
        // the host name "my palette", as it has no extension.
        if (!match && pattern.ends_with(".*") && order_rank(short_name) == 2) {
            // "NAME.*" also stands for NAME without an extension, in either form of it.
            const std::string_view stem = std::string_view(pattern).substr(0, pattern.size() - 2);
            match = (!has_extension(short_name) && wildcard_match(stem, short_name)) ||
                    (!has_extension(host_name) && wildcard_match(stem, host_name));
        }
        if (match) matches.push_back({short_name, host_name});
    }
    if (matches.empty()) return listing;
    // The map's own order does not matter: "." then "..", then the others by short name in byte
    // order.
    std::sort(matches.begin(), matches.end(), [](const Entry& a, const Entry& b) {
        const int rank_a = order_rank(a.short_name), rank_b = order_rank(b.short_name);
        return rank_a != rank_b ? rank_a < rank_b : a.short_name < b.short_name;
    });

    const std::string prefix = parts.folder == "/" ? "/" : parts.folder + "/";
    for (const Entry& entry : matches) {
        struct stat info {};
        // An entry that cannot be stat'ed is shown as a file.
        const bool folder = stat((prefix + entry.host_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        listing.items.push_back(listing_item(entry.short_name, folder));
    }

    // Blocks available to unprivileged users times the fragment size; if statvfs fails, the
    // listing reports 0 bytes free.
    struct statvfs space {};
    unsigned long long free_bytes = 0;
    if (statvfs(parts.folder.c_str(), &space) == 0)
        free_bytes = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    listing.free_bytes = ' ' + std::to_string(free_bytes);
    listing.free_bytes += " Bytes free";
    listing.error = 0;
    return listing;
}

}  // namespace platform
