/*
 * Groups an asset array by label and hands out each label's list. Both ways of filling the array
 * end in a reindex, because the lists hold pointers into it.
 */
#include "content/catalogue/LabelAssets.h"

namespace content {

void LabelAssets::setAssets(std::vector<ManifestAsset> assets) {
    assets_ = std::move(assets);
    reindex();
}

bool LabelAssets::tryGetAssets(std::string_view label, AssetListRef& list) const {
    auto it = byLabel_.find(label);
    if (it == byLabel_.end()) {
        list.reset();
        return false;
    }
    // Points at the list but shares ownership of this whole object; without a shared owner, the
    // reference keeps nothing alive.
    list = AssetListRef(weak_from_this().lock(), &it->second);
    return true;
}

void LabelAssets::reindex() {
    // Old pointers go first, since the array they pointed into has been replaced.
    byLabel_.clear();
    for (const ManifestAsset& asset : assets_) {
        auto it = byLabel_.find(std::string_view(asset.label));
        if (it == byLabel_.end()) it = byLabel_.emplace(asset.label, AssetList{}).first;
        it->second.push_back(&asset);
    }
}

bool LabelAssets::onDeserialized(std::string&) {
    reindex();
    return true;
}

const json::RecordSchema& LabelAssets::jsonSchema() {
    static const json::RecordSchema schema{"LabelAssets", {json::field<&LabelAssets::assets_>("assets")}};
    return schema;
}

}  // namespace content
