#pragma once
// Path patterns of the build description, matched against source paths ("/"-separated,
// relative to the source root):
//   "*"  any run of characters inside one segment, "?" one character inside a segment,
//   "**" as a whole segment: any number of segments (none included).
// A pattern without wildcards names one file, or a folder and so every file below it.
#include <string>
#include <string_view>

namespace pack {

class PathPattern {
public:
    // Throws PackError (at `where`) when the pattern could leave the source tree or is not
    // a "/"-separated relative path.
    PathPattern(std::string pattern, const std::string& where);

    const std::string& text() const { return pattern_; }
    bool hasWildcards() const { return wildcards_; }
    bool matches(std::string_view path) const;

private:
    std::string pattern_;
    bool wildcards_ = false;
};

}  // namespace pack
