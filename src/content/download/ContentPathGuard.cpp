#include "content/download/ContentPathGuard.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "content/config/Assets.h"
#include "engine/app/Application.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Empty when the path cannot be made absolute.
fs::path normalized(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return {};
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(text), ec);
    if (ec) return {};
    return absolute.lexically_normal();
}

}  // namespace

bool isPathInside(std::string_view path, std::string_view directory) {
    const fs::path file = normalized(path);
    fs::path root = normalized(directory);
    if (file.empty() || root.empty()) return false;
    // "a/b/" normalizes to "a/b/" with an empty last component; drop it for the comparison.
    if (!root.has_filename()) root = root.parent_path();
    auto fileIt = file.begin();
    for (auto rootIt = root.begin(); rootIt != root.end(); ++rootIt, ++fileIt) {
        if (fileIt == file.end() || *fileIt != *rootIt) return false;
    }
    // At least one component below the root, and none of them "..": a path that normalizes
    // to a leading ".." climbs out.
    if (fileIt == file.end()) return false;
    return std::none_of(fileIt, file.end(), [](const fs::path& part) { return part == ".." || part.empty(); });
}

bool isDownloadTarget(std::string_view path) {
    return isInDownloadDirectory(path) || isPathInside(path, engine::Application::temporaryCachePath());
}

bool isInDownloadDirectory(std::string_view path) { return isPathInside(path, Assets::downloadDataPath()); }

}  // namespace content
