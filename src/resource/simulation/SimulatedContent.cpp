#include "resource/simulation/SimulatedContent.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace resource {
namespace {

namespace fs = std::filesystem;

std::string& rootDirectory() {
    static std::string root;
    return root;
}

bool staysInside(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    int depth = 0;
    for (const auto& part : relative) {
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    return true;
}

std::optional<std::string> existing(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path.string();
    return std::nullopt;
}

}  // namespace

void SimulatedContent::setRoot(std::string directory) { rootDirectory() = std::move(directory); }
const std::string& SimulatedContent::root() { return rootDirectory(); }

std::optional<std::string> SimulatedContent::pathOf(const std::string& address) {
    fs::path relative(address);
    if (rootDirectory().empty() || !staysInside(relative)) return std::nullopt;
    fs::path path = fs::path(rootDirectory()) / relative;
    if (auto found = existing(path)) return found;
    if (path.extension() == ".bytes") return existing(fs::path(path).replace_extension(".lua"));
    return std::nullopt;
}

std::optional<std::string> SimulatedContent::read(const std::string& address) {
    auto path = pathOf(address);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace resource
