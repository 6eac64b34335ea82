#pragma once
// One bundle file, opened once and shared by every asset and scene that needs it.
//
// load() is the only way to get one: requests are shared by the bundle's file name, and
// each load adds a reference (Dependencies holds them). The handler is chosen once, when
// the request is created: the factory in createHandler() if it gives one; else a local
// handler reading the package directory when the bundle ships with the package (always in
// offline mode); else a local handler reading the download directory when a file of the
// catalogue's size is there; else a download handler.
//
// Open bundles are also registered by bundle name: a newer file of a bundle (after a
// content update) has a request of its own, and opening it first unloads the older bundle
// of that name, keeping the objects already loaded from it. Disposal (by the recycle bin)
// closes the bundle together with every object loaded from it. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/bundle/IBundleHandler.h"
#include "content/catalogue/ManifestRecords.h"
#include "content/request/LoadRequest.h"
#include "content/request/ObjectPool.h"
#include "engine/bundle/AssetBundle.h"

namespace content {

// A bundle's catalogue entry; shares ownership of the manifest that holds it.
using BundleRef = std::shared_ptr<const ManifestBundle>;

class BundleRequest final : public LoadRequest {
public:
    static constexpr const char* kTypeName = "BundleRequest";
    const char* typeName() const override { return kTypeName; }

    // Bytes ahead of the bundle data in every bundle file when Assets::encry() is set.
    static constexpr uint64_t encryptedPrefixSize = 235;

    using HandlerFactory = std::function<std::shared_ptr<IBundleHandler>(BundleRequest&)>;
    // None by default; a factory that returns null leaves the choice to the rules above.
    static HandlerFactory& createHandler();

    // The live request for the bundle's file, or a new one; either way one more reference.
    // Null for a null entry.
    static std::shared_ptr<BundleRequest> load(BundleRef manifestBundle);

    std::shared_ptr<IBundleHandler> bundleHandler;
    std::shared_ptr<engine::AssetBundle> assetBundle;  // null until opened
    BundleRef manifestBundle;

    // Opens `fileName` (at the prefix offset when Assets::encry() is set), first unloading an
    // open bundle of the same name. Completes the request: Success, or Failed with
    // "asstBundle is null," + the bundle's file.
    void loadAssetBundle(const std::string& fileName);

    ResultObject resultObj() const override { return ResultObject(std::shared_ptr<engine::Object>(assetBundle)); }

    // Registries, for callers that inspect the content system.
    static std::shared_ptr<BundleRequest> findLoaded(std::string_view file);
    static size_t loadedCount();
    static std::shared_ptr<engine::AssetBundle> findAssetBundle(std::string_view bundleName);
    static ObjectPool<BundleRequest>& pool();

protected:
    void onStart() override;
    void onUpdate() override;
    void onWaitForCompletion() override;
    void onDispose() override;
};

}  // namespace content
