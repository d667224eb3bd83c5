#include "platform/path_mapping.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "platform/code_page.h"

namespace platform {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool short_name_character(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool is_short_name(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string::npos) {
        const std::string extension = name.substr(dot + 1);
        if (extension.empty() || extension.size() > 3) return false;
        if (!std::all_of(extension.begin(), extension.end(), short_name_character)) return false;
    }
    return std::all_of(base.begin(), base.end(), short_name_character);
}

std::string to_short_characters(std::string_view text) {
    std::string out;
    for (char c : text) {
        const char u = upper(c);
        out += short_name_character(u) ? u : '_';
    }
    return out;
}

// The short names of a folder handed out so far, and the numbered ones ("MY_PAL~1.COL")
// by the first free number. A numbered short name keeps only as much of the name part as
// its number leaves room for: ~1 to ~9 follow 6 characters, ~10 to ~99 follow 5, and so
// on. So every long name whose name part starts alike competes for the same short names
// of a width, and the search for a free one resumes where the last one of that cut name
// part, extension and width stopped: the numbers before it are all taken, and taken
// short names stay taken. A folder of many names of one start costs a free-number
// search per name, not a count through every number given out before.
class NumberedShortNames {
public:
    // False when the short name is taken already.
    bool take(const std::string& short_name) { return taken_.insert(short_name).second; }

    std::string next_free(const std::string& base, const std::string& extension) {
        long long first = 1;
        for (size_t digits = 1;; ++digits, first *= 10) {
            const std::string kept = base.substr(0, 8 - std::min<size_t>(digits + 1, 7));
            // Short name characters hold no blank and no dot, so the key is unambiguous.
            long long& number =
                resume_at_.try_emplace(std::to_string(digits) + ' ' + kept + '.' + extension, first).first->second;
            for (; number < first * 10; ++number) {
                std::string candidate = kept + '~' + std::to_string(number);
                if (!extension.empty()) candidate += '.' + extension;
                if (take(candidate)) return candidate;
            }
        }
    }

private:
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, long long> resume_at_;
};

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    size_t i = 0, k = 0;
    while (i < a.size() && k < b.size()) {
        const CaselessCharacter in_a = caseless_character_at(a, i), in_b = caseless_character_at(b, k);
        if (in_a.capital != in_b.capital) return false;
        i += in_a.length;
        k += in_b.length;
    }
    return i == a.size() && k == b.size();
}

size_t drive_prefix_length(std::string_view typed) {
    const bool drive = typed.size() >= 2 && typed[1] == ':' &&
                       ((typed[0] >= 'a' && typed[0] <= 'z') || (typed[0] >= 'A' && typed[0] <= 'Z'));
    return drive ? 2 : 0;
}

HostPath map_typed_path(std::string_view typed) {
    if (typed.empty() || typed.find('\0') != std::string_view::npos) return {{}, 53};
    // The keyboard types code page 437; the host spells its names in UTF-8, which is how
    // other programs show them and how a name typed again finds its file.
    std::string path = code_page_text_to_utf8(typed);
    if (path.size() >= PATH_MAX) return {{}, 53};
    std::replace(path.begin(), path.end(), '\\', '/');
    if (const size_t drive = drive_prefix_length(typed)) {
        path.erase(0, drive);
        // The drive alone is its current folder, with all its entries.
        if (path.empty()) path = "./";
    }
    return {path, 0};
}

FolderAndName split_host_path(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return {".", host_path};
    if (slash == 0) return {"/", host_path.substr(1)};
    return {host_path.substr(0, slash), host_path.substr(slash + 1)};
}

bool read_folder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (!directory) return false;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return true;
}

std::map<std::string, std::string> short_names(const std::vector<std::string>& host_names) {
    std::vector<std::string> sorted = host_names;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    std::vector<std::string> shorts(sorted.size());
    NumberedShortNames numbered;
    for (size_t i = 0; i < sorted.size(); ++i) {
        std::string capitals = sorted[i];
        std::transform(capitals.begin(), capitals.end(), capitals.begin(), upper);
        if (is_short_name(capitals) && numbered.take(capitals)) shorts[i] = capitals;
    }
    for (size_t i = 0; i < sorted.size(); ++i) {
        const std::string& name = sorted[i];
        if (!shorts[i].empty()) continue;
        if (name == "." || name == "..") {
            shorts[i] = name;
            continue;
        }
        std::string stripped = name.substr(std::min(name.find_first_not_of('.'), name.size()));
        if (stripped.empty()) stripped = "_";
        const size_t dot = stripped.rfind('.');
        std::string base = to_short_characters(stripped.substr(0, dot));
        std::string extension = dot == std::string::npos ? "" : to_short_characters(stripped.substr(dot + 1));
        if (base.empty()) base = "_";
        shorts[i] = numbered.next_free(base, extension.substr(0, 3));
    }

    std::map<std::string, std::string> result;
    for (size_t i = 0; i < sorted.size(); ++i) result.emplace_hint(result.end(), sorted[i], shorts[i]);
    return result;
}

std::string resolve_host_path(const std::string& host_path, bool resolve_last) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= host_path.size()) {
        const size_t slash = std::min(host_path.find('/', start), host_path.size());
        parts.push_back(host_path.substr(start, slash - start));
        start = slash + 1;
    }
    std::string resolved = host_path.starts_with('/') ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = parts[i];
        const bool last = i + 1 == parts.size();
        if (!part.empty() && part != "." && part != ".." && (!last || resolve_last) &&
            !exists(resolved + part)) {
            std::vector<std::string> names;
            if (read_folder(resolved.empty() ? "." : resolved, names)) {
                auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
                    return equal_ignoring_case(name, part);
                });
                if (found != names.end()) {
                    part = *found;
                } else {
                    // Short names are unique in their folder: at most one matches.
                    for (const auto& [name, short_name] : short_names(names)) {
                        if (equal_ignoring_case(short_name, part)) {
                            part = name;
                            break;
                        }
                    }
                }
            }
        }
        if (part.empty()) continue;
        resolved += part;
        if (!last) resolved += '/';
    }
    if (resolved.empty()) return host_path;
    return resolved;
}

}  // namespace platform
