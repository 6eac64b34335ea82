#pragma once
// The content system's loading operations for the rest of the host: assets by address,
// groups by label, scenes by address, and instances of object templates.
//
// Each call gives a shared or counted request (none when the catalogue does not know the
// address or label), and the caller owes it one release(), except unLoadSceneAsync, which
// is itself a release. The asynchronous forms return at once and complete through the
// scheduler; the synchronous ones finish everything within the call (opening bundles,
// downloading missing ones, loading, instantiating), blocking the main thread meanwhile.
#include <memory>
#include <string_view>

#include "content/asset/AssetRequest.h"
#include "content/asset/AssetsLabelRequest.h"
#include "content/asset/InstantiateRequest.h"
#include "content/scene/SceneRequest.h"

namespace content {

class Asset {
public:
    static std::shared_ptr<AssetRequest> loadAssetAsync(std::string_view path);
    static std::shared_ptr<AssetRequest> loadAsset(std::string_view path);
    // Whether loadAsset(path) or instantiate(path) would finish without opening, downloading
    // or waiting for a bundle: a live request for the address has completed, or the
    // catalogue knows it and every bundle it needs is open. Logs nothing, loads nothing.
    static bool canLoadAtOnce(std::string_view path);

    static std::shared_ptr<AssetsLabelRequest> loadAssetsAsync(std::string_view label);
    static std::shared_ptr<AssetsLabelRequest> loadAssets(std::string_view label);

    static std::shared_ptr<SceneRequest> loadSceneAsync(std::string_view path, bool additive);
    static std::shared_ptr<SceneRequest> loadScene(std::string_view path, bool additive);
    // Releases the scene request registered for `path`; its registration goes when it is
    // disposed of.
    static std::shared_ptr<SceneRequest> unLoadSceneAsync(std::string_view path);

    static std::shared_ptr<InstantiateRequest> instantiateAsync(std::string_view path,
                                                                std::shared_ptr<engine::Transform> parent = nullptr,
                                                                bool worldPositionStays = false);
    static std::shared_ptr<InstantiateRequest> instantiate(std::string_view path,
                                                           std::shared_ptr<engine::Transform> parent = nullptr,
                                                           bool worldPositionStays = false);
};

}  // namespace content
