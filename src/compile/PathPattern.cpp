/*
 * Checks a pattern once at construction and then tests paths against it. A pattern without
 * wildcards is compared as plain text; otherwise pattern and path are both cut at '/' and matched
 * segment by segment, with recursion only at "**". The constructor refuses malformed patterns, so
 * the matching code can take non-empty pattern segments and a "**" that stands alone for granted.
 */
#include "compile/PathPattern.h"

#include <vector>

#include <fmt/format.h>

#include "compile/PackError.h"

namespace pack {
namespace {

// The views point into the argument's text, which must outlive them. Empty pieces are kept, so
// "a//b" gives "a", "" and "b"; the constructor relies on that to find empty segments.
std::vector<std::string_view> segmentsOf(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            segments.push_back(path.substr(start));
            return segments;
        }
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

bool matchSegment(std::string_view pattern, std::string_view name) {
    // Iterative wildcard match with one backtrack point: linear in practice.
    size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            // A mismatch lets the last '*' take one more character and retries after it. With
            // "*ab" and "aab", 'b' fails against the second 'a', so matching restarts at n = 1 and
            // succeeds.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool matchSegments(const std::vector<std::string_view>& pattern, size_t p, const std::vector<std::string_view>& path,
                   size_t n) {
    while (p < pattern.size()) {
        if (pattern[p] == "**") {
            // Collapse runs of "**"; then try every split of the rest.
            while (p + 1 < pattern.size() && pattern[p + 1] == "**") ++p;
            if (p + 1 == pattern.size()) return true;
            for (size_t k = n; k < path.size(); ++k)
                if (matchSegments(pattern, p + 1, path, k)) return true;
            return false;
        }
        if (n == path.size() || !matchSegment(pattern[p], path[n])) return false;
        ++p, ++n;
    }
    return n == path.size();
}

}  // namespace

PathPattern::PathPattern(std::string pattern, const std::string& where) : pattern_(std::move(pattern)) {
    auto refuse = [&](const char* why) {
        throw PackError(fmt::format("{}: the pattern \"{}\" {}", where, pattern_, why));
    };
    if (pattern_.empty()) refuse("is empty");
    if (pattern_.front() == '/') refuse("is not a path inside the source tree (it starts with '/')");
    for (unsigned char c : pattern_) {
        if (c == '\\') refuse("uses '\\'; paths are separated by '/'");
        if (c < 0x20 || c == 0x7f) refuse("holds a control character");
        if (c == ':') refuse("is not a path inside the source tree (it holds ':')");
    }
    for (std::string_view segment : segmentsOf(pattern_)) {
        if (segment.empty()) refuse("has an empty segment");
        if (segment == "." || segment == "..") refuse("is not a path inside the source tree ('.' and '..' are not allowed)");
        if (segment.find_first_of("*?") != std::string_view::npos) wildcards_ = true;
        if (segment.find("**") != std::string_view::npos && segment != "**")
            refuse("uses '**' inside a segment; '**' stands alone between slashes");
    }
}

bool PathPattern::matches(std::string_view path) const {
    // The '/' check keeps the folder "Assets/ui" from matching "Assets/uix.png".
    if (!wildcards_) return path == pattern_ || (path.size() > pattern_.size() && path.starts_with(pattern_) &&
                                                 path[pattern_.size()] == '/');
    return matchSegments(segmentsOf(pattern_), 0, segmentsOf(path), 0);
}

}  // namespace pack
