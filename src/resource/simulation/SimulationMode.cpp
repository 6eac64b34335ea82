#include "resource/simulation/SimulationMode.h"

#include <memory>
#include <utility>

#include "content/asset/AssetRequest.h"
#include "content/config/Assets.h"
#include "content/scene/SceneRequest.h"
#include "resource/simulation/SimulatedAssetHandler.h"
#include "resource/simulation/SimulatedSceneHandler.h"
#include "resource/simulation/SimulatedTree.h"

namespace resource {

void SimulationMode::start(std::string root) {
    content::Assets::setSimulationMode(true);
    content::Assets::setSimulationRoot(std::move(root));
    content::Assets::simulationLabels() = [](std::string_view label) { return SimulatedTree::labelMembers(label); };
    content::AssetRequest::createHandler() = [] { return std::make_shared<SimulatedAssetHandler>(); };
    content::SceneRequest::createHandler() = [] { return std::make_shared<SimulatedSceneHandler>(); };
}

bool SimulationMode::hasLabel(std::string_view label) {
    return !content::Assets::simulationFile(label).empty() || !SimulatedTree::labelMembers(label).empty();
}

}  // namespace resource
