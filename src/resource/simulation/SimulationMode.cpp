/*
 * Turns simulation mode on by setting its flag and root and replacing the content system's hooks
 * for labels, references and request handlers. The installed functions read the source tree when
 * they are called, so later edits are seen without another start().
 */
#include "resource/simulation/SimulationMode.h"

#include <memory>
#include <utility>

#include "content/asset/AssetReferences.h"
#include "content/asset/AssetRequest.h"
#include "content/config/Assets.h"
#include "content/scene/SceneRequest.h"
#include "resource/simulation/SimulatedAssetHandler.h"
#include "resource/simulation/SimulatedCompiler.h"
#include "resource/simulation/SimulatedSceneHandler.h"
#include "resource/simulation/SimulatedTree.h"

namespace resource {

void SimulationMode::start(std::string root, std::shared_ptr<const pack::ScriptCompiler> scripts) {
    setSimulatedScripts(std::move(scripts));
    content::Assets::setSimulationMode(true);
    content::Assets::setSimulationRoot(std::move(root));
    content::Assets::simulationLabels() = [](std::string_view label) { return SimulatedTree::labelMembers(label); };
    // Referenced assets are counted as the catalogue's `depends` would count them, so that an
    // asset another loaded asset references stays when its own request goes.
    content::AssetReferences::getFunc() = [](std::string_view path) { return simulatedReferences(std::string(path)); };
    // The result lists the label's members first, then the references of each member, with repeats
    // kept.
    content::AssetReferences::getFuncLabel() = [](std::string_view label) {
        std::vector<std::string> paths = content::AssetReferences::runtimeGetByLabel(label);
        // The count is fixed before the list grows: with two members, only entries 0 and 1 are
        // expanded, and the references appended behind them are not expanded again.
        const size_t members = paths.size();
        for (size_t i = 0; i < members; ++i)
            for (auto& reference : simulatedReferences(paths[i])) paths.push_back(std::move(reference));
        return paths;
    };
    content::AssetRequest::createHandler() = [] { return std::make_shared<SimulatedAssetHandler>(); };
    content::SceneRequest::createHandler() = [] { return std::make_shared<SimulatedSceneHandler>(); };
}

// The file test comes first and spares a folder walk or tree scan when the label is itself an
// address.
bool SimulationMode::hasLabel(std::string_view label) {
    return !content::Assets::simulationFile(label).empty() || !SimulatedTree::labelMembers(label).empty();
}

}  // namespace resource
