/*
 * Opens bundles, hands out their entries as shared objects and takes both down again. Opening goes
 * from source to table of contents to name check to registration, so a refused bundle never
 * reaches the list of open ones. Loading turns a name into an entry index through toc_, then runs
 * loadEntry, readEntry and adoptEntry, which keeps the object in loaded_ under that index;
 * asynchronous loads join the same path at adoptEntry. source_ doubles as the open flag: unload
 * resets it, after which byte reads fail while toc_ still answers questions about names.
 */
#include "engine/bundle/AssetBundle.h"

#include <algorithm>

#include "engine/bundle/AssetLoadOperation.h"
#include "engine/bundle/BundleServices.h"
#include "engine/bundle/BundleSource.h"
#include "engine/bundle/Crc32c.h"
#include "engine/bundle/EntryDecoder.h"
#include "engine/core/Destroy.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

std::string describeOpen(const std::string& path, uint64_t offset) {
    return "Cannot open bundle file '" + path + "'" + (offset ? " at offset " + std::to_string(offset) : "") + ": ";
}

}  // namespace

// The base is initialised first, so the name is taken from toc before toc is moved away. location_
// must stay declared after source_, because it is filled by calling the member source_, and it
// remains readable once unload has dropped that source.
AssetBundle::AssetBundle(CreateKey, std::unique_ptr<BundleSource> source, BundleToc toc)
    : Object(toc.bundleName()), source_(std::move(source)), toc_(std::move(toc)), location_(source_->describe()) {}

AssetBundle::~AssetBundle() = default;

AssetBundle::OpenResult AssetBundle::open(const std::string& path, uint64_t offset) {
    std::string error;
    auto source = FileBundleSource::open(path, offset, error);
    if (!source) return {nullptr, describeOpen(path, offset) + error};
    return openSource(std::move(source), describeOpen(path, offset));
}

AssetBundle::OpenResult AssetBundle::openFromMemory(std::string bytes, std::string description) {
    std::string prefix = describeOpen(description, 0);
    return openSource(std::make_unique<MemoryBundleSource>(std::move(bytes), std::move(description)), prefix);
}

AssetBundle::OpenResult AssetBundle::openSource(std::unique_ptr<BundleSource> source, const std::string& failure) {
    BundleToc toc;
    std::string error;
    if (!BundleToc::read(*source, toc, error)) return {nullptr, failure + error};
    // The name is known only after the table of contents has been read, so the duplicate check
    // comes here. Returning drops the new source and leaves the bundle already open as it was.
    if (findLoaded(toc.bundleName()))
        return {nullptr, failure + "another bundle named '" + toc.bundleName() + "' is open"};
    auto bundle = std::make_shared<AssetBundle>(CreateKey{}, std::move(source), std::move(toc));
    bundle_detail::registerBundle(bundle);
    return {bundle, {}};
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromFile(const std::string& path, uint64_t offset) {
    auto result = open(path, offset);
    if (!result.bundle) Log::error(result.error);
    return result.bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::loadFromMemory(std::string bytes) {
    auto result = openFromMemory(std::move(bytes));
    if (!result.bundle) Log::error(result.error);
    return result.bundle;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::allLoaded() { return bundle_detail::openBundles(); }

std::shared_ptr<AssetBundle> AssetBundle::findLoaded(std::string_view bundleName) {
    for (const auto& bundle : bundle_detail::openBundles())
        if (bundle->bundleName() == bundleName) return bundle;
    return nullptr;
}

void AssetBundle::unloadAll(bool unloadAllLoadedObjects) {
    // Loops over a copy, because unload erases the bundle from the very vector that openBundles
    // returns by reference.
    for (const auto& bundle : std::vector(bundle_detail::openBundles())) bundle->unload(unloadAllLoadedObjects);
}

std::optional<BundleEntryKind> AssetBundle::entryKind(std::string_view entryName) const {
    auto index = toc_.find(entryName);
    if (!index) return std::nullopt;
    return toc_.entries()[*index].kind;
}

std::vector<std::string> AssetBundle::allAssetNames() const {
    std::vector<std::string> names;
    for (const auto& entry : toc_.entries())
        if (entry.kind != BundleEntryKind::Scene) names.emplace_back(entry.name);
    return names;
}

std::vector<std::string> AssetBundle::allScenePaths() const {
    std::vector<std::string> paths;
    for (uint32_t index : toc_.scenes()) paths.emplace_back(toc_.entries()[index].name);
    return paths;
}

std::string AssetBundle::entryMessage(uint32_t index, std::string_view what) const {
    return "Bundle '" + name() + "': entry '" + std::string(toc_.entries()[index].name) + "' " + std::string(what);
}

bool AssetBundle::readEntryRange(uint32_t index, uint64_t from, size_t size, char* out, std::string& error) const {
    const auto& entry = toc_.entries()[index];
    if (!source_) {
        error = entryMessage(index, "cannot be read: the bundle is unloaded");
        return false;
    }
    std::string reason;
    // The first test keeps entry.size - from from wrapping, and comparing with that difference
    // avoids an overflowing from + size. For an entry of 100 bytes, from 90 and size 20 give 20 >
    // 10 and are refused without touching the source.
    if (from > entry.size || size > entry.size - from ||
        !source_->read(entry.offset + from, size, out, reason)) {
        error = entryMessage(index, "cannot be read: " + (reason.empty() ? "range outside the entry" : reason));
        return false;
    }
    return true;
}

bool AssetBundle::readEntry(uint32_t index, std::string& out, std::string& error) const {
    const auto& entry = toc_.entries()[index];
    out.resize(entry.size);
    if (!readEntryRange(index, 0, entry.size, out.data(), error)) return false;
    if (crc32c(out) != entry.crc) {
        error = entryMessage(index, "is corrupt (checksum mismatch)");
        return false;
    }
    return true;
}

std::shared_ptr<Asset> AssetBundle::liveAsset(uint32_t index) const {
    // loaded_ is empty before the first load and after an unload, hence the size test. A slot can
    // also hold an object destroyed elsewhere; that counts as absent, so the entry can be decoded
    // anew.
    if (index >= loaded_.size() || isNull(loaded_[index].get())) return nullptr;
    return loaded_[index];
}

AssetLoadResult AssetBundle::adoptEntry(uint32_t index, std::string bytes) {
    // Looks again because an asynchronous load can take several frames, during which another load
    // may have filled the slot. The bytes are then dropped and the existing object is shared.
    if (auto live = liveAsset(index)) return {live, AssetLoadStatus::Loaded, {}};
    const auto& entry = toc_.entries()[index];
    std::string reason;
    // The checksum is not compared here: loadEntry and AssetLoadOperation::step have it checked
    // before they pass the bytes on, so what can still fail is the decoding.
    auto asset = decodeAssetEntry(entry.kind, entry.name, std::move(bytes), reason);
    if (!asset) return {nullptr, AssetLoadStatus::Failed, entryMessage(index, "is corrupt (" + reason + ")")};
    if (loaded_.empty()) loaded_.resize(toc_.entries().size());
    loaded_[index] = asset;
    return {std::move(asset), AssetLoadStatus::Loaded, {}};
}

AssetLoadResult AssetBundle::loadEntry(uint32_t index) {
    if (auto live = liveAsset(index)) return {live, AssetLoadStatus::Loaded, {}};
    if (toc_.entries()[index].kind == BundleEntryKind::Scene)
        return {nullptr, AssetLoadStatus::WrongKind, entryMessage(index, "is a scene; load it through the scene manager")};
    std::string bytes;
    std::string error;
    if (!readEntry(index, bytes, error)) return {nullptr, AssetLoadStatus::Failed, std::move(error)};
    return adoptEntry(index, std::move(bytes));
}

AssetLoadResult AssetBundle::tryLoadAsset(std::string_view entryName) {
    auto index = toc_.find(entryName);
    if (!index)
        return {nullptr, AssetLoadStatus::NotFound,
                "Bundle '" + name() + "' has no entry '" + std::string(entryName) + "'"};
    return loadEntry(*index);
}

std::shared_ptr<Asset> AssetBundle::loadAsset(std::string_view entryName) {
    auto result = tryLoadAsset(entryName);
    if (result.status == AssetLoadStatus::WrongKind || result.status == AssetLoadStatus::Failed)
        Log::error(result.error);
    return std::move(result.asset);
}

std::vector<std::shared_ptr<Asset>> AssetBundle::loadAssetWithSubAssets(std::string_view entryName) {
    std::vector<std::shared_ptr<Asset>> assets;
    auto index = toc_.find(entryName);
    if (!index) return assets;
    auto main = loadEntry(*index);
    if (!main.asset) {
        if (main.status != AssetLoadStatus::NotFound) Log::error(main.error);
        return assets;
    }
    assets.push_back(std::move(main.asset));
    // A sub-asset that fails is logged and left out, so the result can be shorter than the table's
    // list and a position in it does not identify a sub-asset.
    for (uint32_t sub : toc_.subAssetsOf(*index)) {
        auto result = loadEntry(sub);
        if (result.asset)
            assets.push_back(std::move(result.asset));
        else
            Log::error(result.error);
    }
    return assets;
}

std::shared_ptr<AssetLoadOperation> AssetBundle::loadAssetAsync(std::string_view entryName) {
    // The operation shares ownership of the bundle, so the bundle object lasts as long as the load
    // even if the caller lets go of it.
    return AssetLoadOperation::start(std::static_pointer_cast<AssetBundle>(shared_from_this()), entryName, false);
}

std::shared_ptr<AssetLoadOperation> AssetBundle::loadAssetWithSubAssetsAsync(std::string_view entryName) {
    return AssetLoadOperation::start(std::static_pointer_cast<AssetBundle>(shared_from_this()), entryName, true);
}

size_t AssetBundle::sweepUnused() {
    size_t swept = 0;
    for (auto& slot : loaded_) {
        if (!slot) continue;
        // A count of 1 means this slot is the only owner. Given one object held only here, one
        // also held elsewhere and one already destroyed, the first is destroyed and counted, the
        // second keeps its slot, and the third only has its slot released, so the result is 1.
        if (!slot->isDestroyed() && slot.use_count() > 1) continue;
        if (!slot->isDestroyed()) {
            ObjectDestroyer::destroyNow(*slot);
            ++swept;
        }
        slot.reset();
    }
    return swept;
}

void AssetBundle::unload(bool unloadAllLoadedObjects) {
    if (!source_) return;
    // Taken before unregisterBundle, which may otherwise drop the last reference to this bundle
    // while the function is still running.
    auto keep = shared_from_this();
    // The slots are emptied and the source closed before any object is destroyed, so code that
    // runs during the destruction finds a closed bundle, and a nested unload returns at the first
    // line. Without the flag, the local vector merely lets go of its references.
    auto loaded = std::move(loaded_);
    loaded_.clear();
    source_.reset();
    bundle_detail::unregisterBundle(*this);
    if (unloadAllLoadedObjects)
        for (const auto& asset : loaded)
            if (asset) ObjectDestroyer::destroyNow(*asset);
}

}  // namespace engine
