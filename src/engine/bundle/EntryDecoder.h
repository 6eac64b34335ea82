#pragma once
// Turns a checked entry's bytes into its asset: text as it is, data and template records
// decoded and verified (RecordCodec) before anything is built.
#include <memory>
#include <string>
#include <string_view>

#include "engine/bundle/BundleFormat.h"

namespace engine {

class Asset;

// The asset, or null and the reason. Scenes are not assets (BundleSceneLoader reads them).
std::shared_ptr<Asset> decodeAssetEntry(BundleEntryKind kind, std::string_view entryName, std::string bytes,
                                        std::string& error);

// An asset's name: the entry name's file name without its extension, as the engine names
// assets ("Assets/Prefabs/Knight.prefab" -> "Knight").
std::string assetNameOf(std::string_view entryName);

}  // namespace engine
