/*
 * Spreads the reading of an asset and its sub-assets over frames. start queues an operation in the
 * shared Loads state; advanceAll, hooked into the player loop by the first start, steps the queued
 * operations and drops the finished ones. step resumes from current_ and entryRead_, passes a
 * full, checked buffer to the bundle's adoptEntry and ends in complete, which settles the result
 * before it calls the handlers. finishNow runs the same step without a byte limit, so blocking and
 * paced loads share one path.
 */
#include "engine/bundle/AssetLoadOperation.h"

#include <algorithm>
#include <cstdint>

#include "engine/EngineParts.h"
#include "engine/bundle/Crc32c.h"
#include "engine/log/Log.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr size_t defaultBytesPerFrame = 1 << 20;

struct Loads {
    std::vector<std::shared_ptr<AssetLoadOperation>> running;
    size_t bytesPerFrame = defaultBytesPerFrame;
    bool systemAdded = false;
};

constinit Owned<Loads> owned{"the asynchronous asset loads", "engine::EngineRuntime"};
Loads& loads() { return owned.current(); }

void addFrameSystem() {
    auto& state = loads();
    // Without this flag each start would add another system, and the loads would advance several
    // times a frame.
    if (state.systemAdded) return;
    state.systemAdded = true;
    Player::addSystem(PlayerPhase::EarlyUpdate, [] { AssetLoadOperation::advanceAll(); });
}

template <class Call>
void guarded(Call&& call) {
    engine::Log::guarded(std::forward<Call>(call), "unknown exception in an asset load handler");
}

}  // namespace

OwnedPart parts::assetLoads() { return owned.create(); }

AssetLoadOperation::AssetLoadOperation(std::shared_ptr<AssetBundle> bundle, int64_t startFrame)
    : bundle_(std::move(bundle)), startFrame_(startFrame) {}

std::shared_ptr<AssetLoadOperation> AssetLoadOperation::start(std::shared_ptr<AssetBundle> bundle,
                                                              std::string_view entryName, bool withSubAssets) {
    // A refused load is queued like any other: its status and error can be read at once, but done_
    // and the handlers wait for its first step.
    auto operation = std::make_shared<AssetLoadOperation>(bundle, Time::frameCount());
    auto index = bundle->toc().find(entryName);
    if (!index) {
        operation->status_ = AssetLoadStatus::NotFound;
        operation->error_ = "Bundle '" + bundle->bundleName() + "' has no entry '" + std::string(entryName) + "'";
    } else if (bundle->toc().entries()[*index].kind == BundleEntryKind::Scene) {
        operation->status_ = AssetLoadStatus::WrongKind;
        operation->error_ = bundle->entryMessage(*index, "is a scene; load it through the scene manager");
    } else {
        operation->hasMain_ = true;
        operation->mainEntry_ = *index;
        if (withSubAssets) operation->subEntries_ = bundle->toc().subAssetsOf(*index);
        for (size_t i = 0; i < operation->entryCount(); ++i)
            operation->totalBytes_ += bundle->toc().entries()[operation->entryAt(i)].size;
    }
    addFrameSystem();
    loads().running.push_back(operation);
    return operation;
}

float AssetLoadOperation::progress() const {
    if (done_) return 1.0f;
    // Guards the division for refused loads and for empty entries, which report 0 until they are
    // done. Otherwise 50 of 200 bytes read gives 0.9 * 0.25 = 0.225.
    if (totalBytes_ == 0) return 0.0f;
    return 0.9f * static_cast<float>(static_cast<double>(bytesRead_) / static_cast<double>(totalBytes_));
}

void AssetLoadOperation::step(size_t budget) {
    if (done_) return;
    // status_ starts as Loaded, so another value before completion can only come from start. It
    // follows that status() reads Loaded while a load is still running; isDone() tells the two
    // apart.
    if (status_ != AssetLoadStatus::Loaded) return complete(status_, error_);  // refused when it started
    while (current_ < entryCount()) {
        const uint32_t index = entryAt(current_);
        const auto& entry = bundle_->toc().entries()[index];
        const bool main = current_ == 0;
        // Adds only the part not yet counted, so the total still comes out right: a sub-asset of
        // 100 bytes that fails after 40 adds the other 60.
        auto next = [&] {
            bytesRead_ += entry.size - entryRead_;  // a skipped sub-asset counts as read
            buffer_.clear();
            entryRead_ = 0;
            ++current_;
        };
        if (entryRead_ == 0) {
            if (auto live = bundle_->liveAsset(index)) {  // loaded meanwhile
                (main ? asset_ : subAssets_.emplace_back()) = std::move(live);
                next();
                continue;
            }
            buffer_.resize(entry.size);
        }
        // The budget carries over from entry to entry: with 1000 bytes a frame and entries of 600
        // and 700, the first frame reads 600 and 400, the second the last 300. SIZE_MAX is not
        // reduced, so a forced finish cannot run out. An empty entry gives a chunk of 0 and goes
        // on to the checksum.
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(entry.size - entryRead_, budget));
        if (chunk > 0) {
            std::string error;
            if (!bundle_->readEntryRange(index, entryRead_, chunk, buffer_.data() + entryRead_, error)) {
                if (main) return complete(AssetLoadStatus::Failed, std::move(error));
                Log::error(error);
                next();
                continue;
            }
            entryRead_ += chunk;
            bytesRead_ += chunk;
            if (budget != SIZE_MAX) budget -= chunk;
        }
        if (entryRead_ < entry.size) return;  // this frame's bytes are used up
        AssetLoadResult result;
        if (crc32c(buffer_) != entry.crc)
            result = {nullptr, AssetLoadStatus::Failed, bundle_->entryMessage(index, "is corrupt (checksum mismatch)")};
        else
            result = bundle_->adoptEntry(index, std::move(buffer_));
        if (result.asset) {
            (main ? asset_ : subAssets_.emplace_back()) = std::move(result.asset);
        } else if (main) {
            return complete(AssetLoadStatus::Failed, std::move(result.error));
        } else {
            Log::error(result.error);
        }
        next();
    }
    complete(AssetLoadStatus::Loaded, {});
}

void AssetLoadOperation::complete(AssetLoadStatus status, std::string error) {
    // Set before the handlers run, so a handler that asks for asset() or adds another handler is
    // answered at once instead of stepping the load again.
    done_ = true;
    status_ = status;
    error_ = std::move(error);
    if (status != AssetLoadStatus::Loaded) {
        asset_.reset();
        subAssets_.clear();
    }
    buffer_ = {};
    // Holds the operation while its handlers run, since one of them may drop the last outside
    // reference. The handlers are moved out first so that the loop does not depend on completed_.
    auto keep = shared_from_this();
    auto handlers = std::move(completed_);
    completed_.clear();
    for (auto& handler : handlers) guarded([&] { handler(*this); });
}

void AssetLoadOperation::finishNow() { step(SIZE_MAX); }

std::shared_ptr<Asset> AssetLoadOperation::asset() {
    finishNow();
    return asset_;
}

const std::vector<std::shared_ptr<Asset>>& AssetLoadOperation::allAssets() {
    finishNow();
    // The list is built once. A flag is tested rather than assets_.empty(), because a failed load
    // has an empty list as its final answer.
    if (!assetsListed_ && done_) {
        assets_.clear();
        if (asset_) {
            assets_.push_back(asset_);
            assets_.insert(assets_.end(), subAssets_.begin(), subAssets_.end());
        }
        assetsListed_ = true;
    }
    return assets_;
}

void AssetLoadOperation::onCompleted(std::function<void(AssetLoadOperation&)> handler) {
    if (!handler) return;
    if (done_) {
        guarded([&] { handler(*this); });
        return;
    }
    completed_.push_back(std::move(handler));
}

size_t AssetLoadOperation::bytesPerFrame() { return loads().bytesPerFrame; }
void AssetLoadOperation::setBytesPerFrame(size_t bytes) {
    // With 0 every paced chunk would be empty and a load with bytes to read would not advance;
    // BundleSceneLoader::open also divides by this value.
    loads().bytesPerFrame = std::max<size_t>(bytes, 1);
}

void AssetLoadOperation::advanceAll() {
    auto& state = loads();
    const int64_t frame = Time::frameCount();
    // By position over the loads running when the pass began, without copying the list:
    // loads that handlers start meanwhile are appended and begin next frame anyway.
    const size_t count = state.running.size();
    for (size_t i = 0; i < count && i < state.running.size(); ++i) {
        // Copies the pointer, because a handler that starts another load may make the vector
        // reallocate while step is still at work.
        auto operation = state.running[i];
        if (operation->startFrame_ != frame) operation->step(state.bytesPerFrame);
    }
    std::erase_if(state.running, [](const auto& operation) { return operation->isDone(); });
}

size_t AssetLoadOperation::runningCount() { return loads().running.size(); }

}  // namespace engine
