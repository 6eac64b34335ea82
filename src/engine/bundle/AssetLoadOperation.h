#pragma once
// An asynchronous load of one entry (and, if asked, its sub-assets) from an open bundle.
// From the frame after it starts, each frame reads up to bytesPerFrame() of the entry's
// bytes; once all are read the entry is checked and decoded and the load completes.
// progress() runs from 0 to 0.9 while bytes are read and is 1 when done. Asking for the
// result of a running load (asset(), allAssets()) or finishNow() completes it at once,
// blocking the caller. A load whose bundle is unloaded meanwhile fails.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/AssetBundle.h"

namespace engine {

class AssetLoadOperation : public std::enable_shared_from_this<AssetLoadOperation> {
public:
    // Made by AssetBundle::loadAssetAsync and loadAssetWithSubAssetsAsync.
    static std::shared_ptr<AssetLoadOperation> start(std::shared_ptr<AssetBundle> bundle, std::string_view entryName,
                                                     bool withSubAssets);

    bool isDone() const { return done_; }
    float progress() const;
    void finishNow();

    // The asset; null when the load failed.
    std::shared_ptr<Asset> asset();
    // The asset, then its sub-assets (those that loaded); empty when the asset failed.
    const std::vector<std::shared_ptr<Asset>>& allAssets();
    AssetLoadStatus status() const { return status_; }
    // Why the asset is null (empty on success).
    const std::string& error() const { return error_; }

    // Called once on completion; a handler added after completion is called at once.
    void onCompleted(std::function<void(AssetLoadOperation&)> handler);

    // The pace of asynchronous loads: bytes each running load reads per frame (1 MiB at start).
    static size_t bytesPerFrame();
    static void setBytesPerFrame(size_t bytes);
    // Advances every running load by one frame; the player loop calls it (EarlyUpdate).
    static void advanceAll();
    static size_t runningCount();

    AssetLoadOperation(std::shared_ptr<AssetBundle> bundle, int64_t startFrame);

private:
    // Reads up to `budget` bytes (unbounded when SIZE_MAX) and completes when all is read.
    void step(size_t budget);
    void complete(AssetLoadStatus status, std::string error);

    size_t entryCount() const { return hasMain_ ? 1 + subEntries_.size() : 0; }
    uint32_t entryAt(size_t i) const { return i == 0 ? mainEntry_ : subEntries_[i - 1]; }

    std::shared_ptr<AssetBundle> bundle_;
    // The asset's entry, then its sub-assets'. Most loads have none, so the asset's own
    // entry and result are held apart from the lists: a plain load allocates neither.
    bool hasMain_ = false;
    uint32_t mainEntry_ = 0;
    std::vector<uint32_t> subEntries_;
    size_t current_ = 0;
    std::string buffer_;
    uint64_t entryRead_ = 0;
    uint64_t totalBytes_ = 0;
    uint64_t bytesRead_ = 0;
    int64_t startFrame_;
    bool done_ = false;
    AssetLoadStatus status_ = AssetLoadStatus::Loaded;
    std::string error_;
    std::shared_ptr<Asset> asset_;
    std::vector<std::shared_ptr<Asset>> subAssets_;
    std::vector<std::shared_ptr<Asset>> assets_;  // asset_ and subAssets_, made when asked for
    bool assetsListed_ = false;
    std::vector<std::function<void(AssetLoadOperation&)>> completed_;
};

}  // namespace engine
