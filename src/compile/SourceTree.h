#pragma once
// The files of a source tree, named by their source paths (relative to the root,
// "/"-separated), in byte order, so that everything built from them comes out in the same
// order on every machine. Files and folders whose names begin with "." are not part of the
// tree (.git, editor files), nor is the build description itself. A symbolic link is
// followed only when its target lies inside the tree.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

class SourceTree {
public:
    // Throws PackError when the root is not a readable folder or a link leaves it.
    static SourceTree scan(const std::string& root, const std::string& descriptionFile);

    const std::string& root() const { return root_; }
    const std::vector<std::string>& files() const { return files_; }
    bool contains(std::string_view path) const;
    // The file's bytes; throws PackError when it cannot be read.
    std::string read(const std::string& path) const;

private:
    std::string root_;
    std::vector<std::string> files_;
};

// Whether a source path can be an address: no backslash and no control character.
bool isUsableSourcePath(std::string_view path);

}  // namespace pack
