/*
 * Dispatches on the entry kind, decodes the bytes where the kind needs it and wraps the result in
 * an asset named after the entry. A null result comes with `error` filled, by the decoder or here.
 */
#include "engine/bundle/EntryDecoder.h"

#include "engine/bundle/Asset.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/bundle/ObjectTreeBuilder.h"
#include "engine/bundle/RecordCodec.h"

namespace engine {

// sceneNameFromPath's rule, in one backward pass: this runs for every asset loaded.
std::string assetNameOf(std::string_view entryName) {
    size_t start = entryName.size();
    while (start > 0 && entryName[start - 1] != '/' && entryName[start - 1] != '\\') --start;
    std::string_view file = entryName.substr(start);
    // Only the last dot counts, and a leading one is kept: "Icons/a.b.png" gives "a.b", while
    // "Assets/.hidden" gives ".hidden".
    size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

std::shared_ptr<Asset> decodeAssetEntry(BundleEntryKind kind, std::string_view entryName, std::string bytes,
                                        std::string& error) {
    switch (kind) {
        case BundleEntryKind::Text: return std::make_shared<TextAsset>(assetNameOf(entryName), std::move(bytes));
        case BundleEntryKind::Data: {
            DataRecord record;
            if (!decodeDataRecord(bytes, record, error)) return nullptr;
            return std::make_shared<DataAsset>(assetNameOf(entryName), std::move(record));
        }
        case BundleEntryKind::Template: {
            ObjectTreeRecord tree;
            if (!decodeObjectTree(bytes, TreeShape::Template, tree, error)) return nullptr;
            // The Template shape check has refused an empty tree, so buildTemplateObjects has a
            // root to return.
            return std::make_shared<ObjectTemplate>(assetNameOf(entryName), buildTemplateObjects(tree));
        }
        case BundleEntryKind::Scene: error = "a scene is loaded through the scene manager"; return nullptr;
    }
    // Reached when `kind` holds a value outside the enumerators, which a cast from a stored number
    // can produce.
    error = "unknown entry kind";
    return nullptr;
}

}  // namespace engine
