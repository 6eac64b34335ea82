/*
 * Answers questions about single files under the simulation root, which content::Assets holds.
 * Both read and sourceOf start from pathOf, so they agree on which file an address means. An
 * address without a file gives nullopt throughout.
 */
#include "resource/simulation/SimulatedContent.h"

#include <string_view>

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
    // The error text is dropped, so a caller cannot tell an unreadable file from a missing one.
    if (content::readWholeFile(*path, bytes, error) != content::ReadResult::Read) return std::nullopt;
    return bytes;
}

std::optional<std::string> SimulatedContent::sourceOf(const std::string& address) {
    auto path = pathOf(address);
    if (!path) return std::nullopt;
    // The file is the address below the root, or the source form it falls back to.
    const std::string_view compiled = ".bytes";
    // With "demo/a.bytes", a path ending in "demo/a.bytes" is the file itself and the address is
    // returned; a path ending in "demo/a.lua" is the fallback and gives "demo/a.lua".
    if (address.ends_with(compiled) && !path->ends_with(address))
        return address.substr(0, address.size() - compiled.size()) + ".lua";
    return address;
}

}  // namespace resource
