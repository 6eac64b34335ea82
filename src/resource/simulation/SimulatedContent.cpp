#include "resource/simulation/SimulatedContent.h"

#include "content/config/Assets.h"
#include "content/config/FileAccess.h"

namespace resource {

void SimulatedContent::setRoot(std::string directory) { content::Assets::setSimulationRoot(std::move(directory)); }
const std::string& SimulatedContent::root() { return content::Assets::simulationRoot(); }

std::optional<std::string> SimulatedContent::pathOf(const std::string& address) {
    std::string file = content::Assets::simulationFile(address);
    if (file.empty()) return std::nullopt;
    return file;
}

std::optional<std::string> SimulatedContent::read(const std::string& address) {
    auto path = pathOf(address);
    if (!path) return std::nullopt;
    std::string bytes, error;
    if (content::readWholeFile(*path, bytes, error) != content::ReadResult::Read) return std::nullopt;
    return bytes;
}

}  // namespace resource
