/*
 * Lists the files of a source tree and reads them. scan() has a Scanner walk the folders
 * recursively and then sorts the collected paths; contains() depends on that order for its binary
 * search. The Scanner lives for one scan and carries the state the recursion shares: the folders
 * already visited and the canonical root that link targets are held against.
 */
#include "compile/SourceTree.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "compile/PackError.h"
#include "content/config/FileAccess.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

// Compares whole path components, so "/a/src2" is not inside "/a/src" although the text begins
// alike. Both paths must be canonical, or a ".." would count as an ordinary component.
bool inside(const fs::path& canonicalRoot, const fs::path& canonicalPath) {
    auto [rootEnd, pathAt] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), canonicalPath.begin(),
                                           canonicalPath.end());
    return rootEnd == canonicalRoot.end();
}

class Scanner {
public:
    Scanner(fs::path root, fs::path skip) : root_(std::move(root)), skip_(std::move(skip)) {
        std::error_code ec;
        skipCanonical_ = fs::weakly_canonical(skip_, ec);
    }

    void walk(const fs::path& directory, const std::string& prefix, std::vector<std::string>& files) {
        std::error_code ec;
        fs::path canonical = fs::canonical(directory, ec);
        if (ec) throw PackError(fmt::format("{}: {}", directory.string(), ec.message()));
        if (!visited_.insert(canonical).second) return;  // a link back into a folder already listed
        fs::directory_iterator it(directory, ec), end;
        if (ec) throw PackError(fmt::format("{}: {}", directory.string(), ec.message()));
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            const fs::path& path = it->path();
            std::string name = path.filename().string();
            if (name.empty() || name.front() == '.') continue;
            std::string relative = prefix.empty() ? name : prefix + "/" + name;
            // symlink_status describes the link itself, which is how links are noticed. For a link
            // the status is then replaced by its target's, while the listed path stays the link's
            // own.
            fs::file_status status = it->symlink_status(ec);
            if (ec) break;
            if (fs::is_symlink(status)) {
                fs::path target = fs::canonical(path, ec);
                if (ec) throw PackError(fmt::format("{}: the link's target is missing ({})", relative, ec.message()));
                if (!inside(canonicalRoot(), target))
                    throw PackError(fmt::format("{}: the link points outside the source tree", relative));
                status = fs::status(target, ec);
                if (ec) break;
            }
            if (fs::is_directory(status)) {
                walk(path, relative, files);
            } else if (fs::is_regular_file(status)) {
                if (isDescription(path)) continue;
                files.push_back(std::move(relative));
            }
        }
        // Reached by the breaks above and also after a failed increment, which ends the loop by
        // making the iterator equal to end. Without this check a half-read folder would pass as
        // complete.
        if (ec) throw PackError(fmt::format("{}: {}", directory.string(), ec.message()));
    }

    bool isDescription(const fs::path& path) const {
        // The cheap name test spares other files the lookup on disk. A file of the same name in
        // another folder fails the canonical comparison and stays in the tree.
        if (path.filename() != skip_.filename()) return false;
        std::error_code ec;
        return fs::weakly_canonical(path, ec) == skipCanonical_ && !ec;
    }

    const fs::path& canonicalRoot() {
        // Worked out at the first link and kept, so a tree without links never needs it.
        if (canonicalRoot_.empty()) canonicalRoot_ = fs::canonical(root_);
        return canonicalRoot_;
    }

private:
    fs::path root_;
    fs::path skip_;
    fs::path skipCanonical_;
    fs::path canonicalRoot_;
    std::set<fs::path> visited_;
};

}  // namespace

bool isUsableSourcePath(std::string_view path) {
    // The bytes are taken as unsigned because, where char is signed, UTF-8 bytes from 0x80 up
    // would be negative and pass for control characters.
    for (unsigned char c : path)
        if (c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

SourceTree SourceTree::scan(const std::string& root, const std::string& descriptionFile) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) throw PackError(fmt::format("{}: the source tree is not a folder", root));
    SourceTree tree;
    tree.root_ = root;
    Scanner scanner(root, descriptionFile);
    scanner.walk(root, {}, tree.files_);
    std::sort(tree.files_.begin(), tree.files_.end());
    return tree;
}

bool SourceTree::contains(std::string_view path) const {
    // std::less<> compares the view with the stored strings directly, without building a
    // std::string.
    return std::binary_search(files_.begin(), files_.end(), path, std::less<>{});
}

std::string SourceTree::read(const std::string& path) const {
    std::string bytes, error;
    switch (content::readWholeFile((fs::path(root_) / path).string(), bytes, error)) {
        case content::ReadResult::Read: return bytes;
        case content::ReadResult::Missing: throw PackError(fmt::format("{}: the file is missing", path));
        case content::ReadResult::Failed: break;
    }
    throw PackError(fmt::format("{}: cannot read the file ({})", path, error));
}

}  // namespace pack
