/*
 * Forwards each loading call to the request class that does the work and keeps no state of its
 * own. Every synchronous form is its asynchronous form followed by waitForCompletion() on the same
 * request, so the two share one lookup and one reference. canLoadAtOnce() stands apart: it only
 * inspects live requests, the catalogue and open bundles, and starts nothing.
 */
#include "content/asset/Asset.h"

#include <utility>

#include "content/bundle/BundleRequest.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"

namespace content {
namespace {

template <class RequestPtr>
RequestPtr waited(RequestPtr request) {
    // Null means the address or label was not found, and it is passed on unchanged.
    if (request) request->waitForCompletion();
    return request;
}

// A null bundle counts as not open, and so does one whose request is still running, has failed or
// has no open bundle.
bool isOpen(const ManifestBundle* bundle) {
    auto request = bundle ? BundleRequest::findLoaded(bundle->file) : nullptr;
    return request && request->isDone() && request->result() == Request::EResult::Success && request->assetBundle &&
           request->assetBundle->isOpen();
}

}  // namespace

std::shared_ptr<AssetRequest> Asset::loadAssetAsync(std::string_view path) { return AssetRequest::load(path, false); }

std::shared_ptr<AssetRequest> Asset::loadAsset(std::string_view path) { return waited(loadAssetAsync(path)); }

bool Asset::canLoadAtOnce(std::string_view path) {
    // A live request decides alone: while it is still loading the answer is false, even if its
    // bundles are already open.
    if (auto live = AssetRequest::findLoaded(path)) return live->isDone();
    // Simulated content reads loose files; only catalogued bundles are known to be open.
    const auto& versions = Assets::versions();
    AssetRef asset;
    if (Assets::simulationMode() || !versions || !versions->tryGetAsset(path, asset) || !asset->manifest) return false;
    const ManifestBundle* own = asset->manifest->bundleOf(*asset);
    // Also rejects a null `own`, which the loop below dereferences.
    if (!isOpen(own)) return false;
    for (const ManifestBundle* dependency : asset->manifest->dependenciesOf(*own))
        if (!isOpen(dependency)) return false;
    return true;
}

std::shared_ptr<AssetsLabelRequest> Asset::loadAssetsAsync(std::string_view label) {
    return AssetsLabelRequest::load(label);
}

std::shared_ptr<AssetsLabelRequest> Asset::loadAssets(std::string_view label) {
    return waited(loadAssetsAsync(label));
}

std::shared_ptr<SceneRequest> Asset::loadSceneAsync(std::string_view path, bool additive) {
    return SceneRequest::loadSceneAsync(path, additive);
}

std::shared_ptr<SceneRequest> Asset::loadScene(std::string_view path, bool additive) {
    return waited(loadSceneAsync(path, additive));
}

std::shared_ptr<SceneRequest> Asset::unLoadSceneAsync(std::string_view path) {
    auto request = SceneRequest::getSceneRequestWithPath(path);
    // Pays back one reference from an earlier load, so the caller must not release the returned
    // request for that load again.
    if (request) request->release();
    return request;
}

std::shared_ptr<InstantiateRequest> Asset::instantiateAsync(std::string_view path,
                                                            std::shared_ptr<engine::Transform> parent,
                                                            bool worldPositionStays) {
    return InstantiateRequest::instantiateAsync(path, std::move(parent), worldPositionStays);
}

std::shared_ptr<InstantiateRequest> Asset::instantiate(std::string_view path, std::shared_ptr<engine::Transform> parent,
                                                       bool worldPositionStays) {
    return waited(instantiateAsync(path, std::move(parent), worldPositionStays));
}

}  // namespace content
