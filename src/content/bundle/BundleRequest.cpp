#include "content/bundle/BundleRequest.h"

#include <unordered_map>
#include <utility>

#include "content/ContentParts.h"
#include "content/bundle/RuntimeDownloadBundleHandler.h"
#include "content/bundle/RuntimeLocalBundleHandler.h"
#include "content/catalogue/KeyedHash.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/SafeFileName.h"

namespace content {
namespace {

template <class T>
using ByName = std::unordered_map<std::string, T, KeyedStringHash, std::equal_to<>>;

struct BundleState {
    ByName<std::shared_ptr<BundleRequest>> _loaded;  // by file
    ByName<std::shared_ptr<engine::AssetBundle>> assetBundles;  // open bundles by bundle name
    BundleRequest::HandlerFactory createHandler;
};

constinit engine::Owned<BundleState> owned{"the bundle requests", "content::ContentRuntime"};
BundleState& state() { return owned.current(); }

std::shared_ptr<IBundleHandler> chooseHandler(BundleRequest& request) {
    if (const auto& factory = state().createHandler)
        if (auto handler = factory(request)) return handler;
    const ManifestBundle& bundle = *request.manifestBundle;
    if (Assets::isPackageAsset(bundle.hash))
        return std::make_shared<RuntimeLocalBundleHandler>(Assets::getPackageDataPath(bundle.file));
    if (Assets::isDownLoadedAsset(bundle))
        return std::make_shared<RuntimeLocalBundleHandler>(Assets::getDownloadDataPath(bundle.file));
    return std::make_shared<RuntimeDownloadBundleHandler>();
}

constinit engine::Owned<ObjectPool<BundleRequest>> ownedPool{"the bundle request pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::bundleRequests() { return owned.create(); }
engine::OwnedPart parts::bundleRequestPool() { return ownedPool.create(); }

BundleRequest::HandlerFactory& BundleRequest::createHandler() { return state().createHandler; }

ObjectPool<BundleRequest>& BundleRequest::pool() { return ownedPool.current(); }

std::shared_ptr<BundleRequest> BundleRequest::load(BundleRef manifestBundle) {
    if (!manifestBundle) return nullptr;
    auto& loaded = state()._loaded;
    std::shared_ptr<BundleRequest> request;
    if (auto found = loaded.find(manifestBundle->file); found != loaded.end()) {
        request = found->second;
    } else {
        request = pool().take();
        request->resetForReuse();
        request->assetBundle.reset();
        request->path = manifestBundle->file;
        request->manifestBundle = std::move(manifestBundle);
        request->bundleHandler = chooseHandler(*request);
        loaded.emplace(request->path, request);
    }
    request->loadAsync();
    return request;
}

void BundleRequest::loadAssetBundle(const std::string& fileName) {
    auto& assetBundles = state().assetBundles;
    if (auto older = assetBundles.find(manifestBundle->bundleName); older != assetBundles.end()) {
        // Objects already loaded from the older file stay usable by whoever holds them.
        if (older->second && older->second->isOpen()) older->second->unload(false);
        assetBundles.erase(older);
    }
    // Protected files carry a prefix that is not part of the bundle. Entries keep their own
    // checksums, so opening past the prefix loses no integrity check.
    const uint64_t offset = Assets::encry() ? encryptedPrefixSize : 0;
    assetBundle = engine::AssetBundle::loadFromFile(fileName, offset);
    progress = 1;
    if (!assetBundle) {
        setResult(EResult::Failed, "asstBundle is null," + manifestBundle->file);
        return;
    }
    setResult(EResult::Success);
    assetBundles[manifestBundle->bundleName] = assetBundle;
}

void BundleRequest::onStart() {
    // Catalogue files refuse such names when they load; a record made any other way is
    // checked here, before its name becomes a path to open or a file to download.
    if (!isSafeFileName(manifestBundle->file)) {
        contentLog(engine::LogSeverity::Error, "Refused bundle file name '" + manifestBundle->file + "'");
        setResult(EResult::Failed, "asstBundle is null," + manifestBundle->file);
        return;
    }
    if (bundleHandler) bundleHandler->onStart(*this);
}

void BundleRequest::onUpdate() {
    if (bundleHandler) bundleHandler->onUpdate(*this);
}

void BundleRequest::onWaitForCompletion() {
    if (bundleHandler) bundleHandler->onWaitForCompletion(*this);
}

void BundleRequest::onDispose() {
    auto self = std::static_pointer_cast<BundleRequest>(shared_from_this());
    auto& s = state();
    if (auto found = s._loaded.find(path); found != s._loaded.end() && found->second == self) s._loaded.erase(found);
    pool().put(self);
    if (bundleHandler) bundleHandler->dispose(*this);
    bundleHandler.reset();
    if (auto bundle = std::move(assetBundle)) {
        bundle->unload(true);
        // A newer file of the same bundle may have taken the name since: its entry stays.
        if (auto named = s.assetBundles.find(manifestBundle->bundleName);
            named != s.assetBundles.end() && named->second == bundle)
            s.assetBundles.erase(named);
    }
    // An idle request must not keep an old catalogue alive.
    manifestBundle.reset();
}

std::shared_ptr<BundleRequest> BundleRequest::findLoaded(std::string_view file) {
    auto& loaded = state()._loaded;
    auto found = loaded.find(file);
    return found == loaded.end() ? nullptr : found->second;
}

size_t BundleRequest::loadedCount() { return state()._loaded.size(); }

std::shared_ptr<engine::AssetBundle> BundleRequest::findAssetBundle(std::string_view bundleName) {
    auto& bundles = state().assetBundles;
    auto found = bundles.find(bundleName);
    return found == bundles.end() ? nullptr : found->second;
}

}  // namespace content
