#include "resource/simulation/SimulatedReferencedAssets.h"

#include <utility>
#include <vector>

#include "content/asset/AssetReferences.h"
#include "content/request/RecycleBin.h"
#include "engine/core/Destroy.h"
#include "resource/ResourceParts.h"

namespace resource {
namespace {

struct Kept {
    std::string address;
    std::shared_ptr<engine::Asset> asset;
};

struct KeptAssets {
    std::vector<Kept> list;
};

constinit engine::Owned<KeptAssets> owned{"the simulated references", "resource::ResourceRuntime"};
std::vector<Kept>& kept() { return owned.current().list; }

void letGo(const std::shared_ptr<engine::Asset>& asset) {
    if (asset->isObjectTemplate())
        engine::destroyImmediate(asset);
    else
        content::RecycleBin::unLoadAsset(asset);
}

}  // namespace

engine::OwnedPart parts::simulatedReferences() { return owned.create(); }

void SimulatedReferencedAssets::keep(const std::string& address, std::shared_ptr<engine::Asset> asset) {
    if (engine::isNull(asset)) return;
    // The pass runs as a component; the first object kept brings it into being.
    instance();
    kept().push_back({address, std::move(asset)});
}

size_t SimulatedReferencedAssets::keptCount() { return kept().size(); }

void SimulatedReferencedAssets::runFrame() {
    auto& list = kept();
    if (list.empty()) return;
    // Taken out of the list before they go, so that whatever a destruction sets off never
    // sees the list mid-change.
    std::vector<std::shared_ptr<engine::Asset>> due;
    std::erase_if(list, [&due](Kept& entry) {
        if (engine::isNull(entry.asset)) return true;
        if (content::AssetReferences::count(entry.address) > 0) return false;
        due.push_back(std::move(entry.asset));
        return true;
    });
    for (const auto& asset : due) letGo(asset);
}

}  // namespace resource
