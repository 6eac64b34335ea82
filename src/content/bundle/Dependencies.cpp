#include "content/bundle/Dependencies.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "content/ContentParts.h"
#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/Manifest.h"
#include "content/request/PathTable.h"
#include "content/request/Request.h"

namespace content {
namespace {

// Keyed by a view of the set's own asset path (which the set keeps, and the catalogue holds
// in place, until it leaves the registry) and the hash its first loader computed.
struct PathOfSet {
    std::string_view operator()(const Dependencies& set) const { return set.manifestAsset->path; }
};
using Registry = PathTable<Dependencies, PathOfSet>;

constinit engine::Owned<Registry> owned{"the dependency sets", "content::ContentRuntime"};
Registry& loadedSets() { return owned.current(); }

constinit engine::Owned<ObjectPool<Dependencies>> ownedPool{"the dependency set pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::dependencies() { return owned.create(); }
engine::OwnedPart parts::dependenciesPool() { return ownedPool.create(); }

ObjectPool<Dependencies>& Dependencies::pool() { return ownedPool.current(); }

std::shared_ptr<Dependencies> Dependencies::loadAsync(AssetRef manifestAsset) {
    if (!manifestAsset) return nullptr;
    const HashedPath path(manifestAsset->path);
    return loadAsync(std::move(manifestAsset), path);
}

std::shared_ptr<Dependencies> Dependencies::loadAsync(AssetRef manifestAsset, const HashedPath& path) {
    if (!manifestAsset) return nullptr;
    // A hash computed for another text would file the set under the wrong key.
    const HashedPath key = path.text == manifestAsset->path ? HashedPath(manifestAsset->path, path.hash)
                                                            : HashedPath(manifestAsset->path);
    auto& loaded = loadedSets();
    std::shared_ptr<Dependencies> set;
    if (const auto* found = loaded.find(key)) {
        set = *found;
    } else {
        // Filed under a view of the path of the catalogue record that the set holds.
        set = pool().take();
        set->manifestAsset = std::move(manifestAsset);
        set->pathHash_ = key.hash;
        loaded.insert(key.hash, set);
    }
    if (set->_refCount == 0) set->loadBundles();
    ++set->_refCount;
    return set;
}

void Dependencies::loadBundles() {
    const Manifest* manifest = manifestAsset->manifest;
    const ManifestBundle* own = manifest ? manifest->bundleOf(*manifestAsset) : nullptr;
    if (!own) return;  // checkResult fails the asset: no bundle of its own
    // The entries share ownership of the manifest with the asset they came from.
    _bundleRequest = load(BundleRef(manifestAsset, own));
    for (const ManifestBundle* dependency : manifest->dependenciesOf(*own)) load(BundleRef(manifestAsset, dependency));
}

std::shared_ptr<BundleRequest> Dependencies::load(BundleRef manifestBundle) {
    auto request = BundleRequest::load(std::move(manifestBundle));
    if (!request) return nullptr;
    _bundles.push_back(request);
    _loading.push_back(request);
    return request;
}

float Dependencies::progress() const {
    if (_bundles.empty()) return 1;
    return static_cast<float>(_bundles.size() - _loading.size()) / static_cast<float>(_bundles.size());
}

void Dependencies::update() {
    if (isDone()) return;
    std::erase_if(_loading, [](const auto& request) { return request->isDone(); });
}

bool Dependencies::checkResult(Request& loadRequest, std::shared_ptr<engine::AssetBundle>& assetBundle) const {
    assetBundle.reset();
    for (const auto& request : _bundles) {
        if (request->result() == Request::EResult::Failed) {
            loadRequest.setResult(Request::EResult::Failed, request->error());
            return false;
        }
    }
    if (_bundleRequest && _bundleRequest->assetBundle) {
        assetBundle = _bundleRequest->assetBundle;
        return true;
    }
    loadRequest.setResult(Request::EResult::Failed, "assetBundle is null");
    return false;
}

void Dependencies::waitForCompletion() {
    while (!_loading.empty()) {
        auto first = _loading.front();
        first->waitForCompletion();
        // Waiting may have run completions that released or reloaded sets: remove this one
        // request by identity rather than the front slot.
        auto found = std::find(_loading.begin(), _loading.end(), first);
        if (found != _loading.end()) _loading.erase(found);
    }
}

void Dependencies::release() {
    if (_refCount <= 0) return;
    if (--_refCount > 0) return;
    auto self = [this]() -> std::shared_ptr<Dependencies> {
        auto& loaded = loadedSets();
        const HashedPath key(manifestAsset->path, pathHash_);
        const auto* found = loaded.find(key);
        if (!found || found->get() != this) return nullptr;
        auto held = *found;
        loaded.erase(key, this);
        return held;
    }();
    std::vector<std::shared_ptr<BundleRequest>> bundles;
    bundles.swap(_bundles);
    _loading.clear();
    _bundleRequest.reset();
    manifestAsset.reset();
    if (self) pool().put(self);
    for (const auto& bundle : bundles) bundle->release();
    // The list's storage stays with the set for its next use from the pool.
    bundles.clear();
    if (_bundles.empty()) _bundles.swap(bundles);
}

std::shared_ptr<Dependencies> Dependencies::findLoaded(std::string_view path) {
    const auto* found = loadedSets().find(HashedPath(path));
    return found ? *found : nullptr;
}

size_t Dependencies::loadedCount() { return loadedSets().size(); }

}  // namespace content
