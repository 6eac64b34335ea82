/*
 * Loads the assets listed under a label as one group, shared by the callers that ask for that
 * label. load() starts one AssetRequest per accepted member and keeps them in two lists: `loading`
 * shrinks as members finish and drives the progress, while `assetsRequest` stays whole to supply
 * the results in order. Updating or waiting ends in setResultFromMembers(), unless the handler has
 * finished the request first. The label has a count of its own in AssetReferences, beside those of
 * its members.
 */
#include "content/asset/AssetsLabelRequest.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "content/ContentParts.h"
#include "content/asset/AssetReferences.h"
#include "content/catalogue/KeyedHash.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"

namespace content {
namespace {

AssetsLabelRequest::HandlerFactory runtimeFactory() {
    return [] { return std::make_shared<RuntimeAssetLabelHandler>(); };
}

struct LabelState {
    // The hash and equal_to<> accept a string_view, so looking up a label builds no string.
    std::unordered_map<std::string, std::shared_ptr<AssetsLabelRequest>, KeyedStringHash, std::equal_to<>> loaded;
    AssetsLabelRequest::HandlerFactory createHandler = runtimeFactory();
};

constinit engine::Owned<LabelState> owned{"the label requests", "content::ContentRuntime"};
LabelState& state() { return owned.current(); }

// Shader graphs are editor sources: a shader label carries the compiled shaders instead.
bool skippedFromLabel(std::string_view label, std::string_view path) {
    // Both tests are case-sensitive: under the label "ui_shader", "a/b.shadersubgraph" is skipped
    // and "a/b.shader" is kept.
    return label.find("shader") != std::string_view::npos && path.ends_with(".shadersubgraph");
}

constinit engine::Owned<ObjectPool<AssetsLabelRequest>> ownedPool{"the label request pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::labelRequests() { return owned.create(); }
engine::OwnedPart parts::labelRequestPool() { return ownedPool.create(); }

AssetsLabelRequest::HandlerFactory& AssetsLabelRequest::createHandler() { return state().createHandler; }

ObjectPool<AssetsLabelRequest>& AssetsLabelRequest::pool() { return ownedPool.current(); }

AssetsLabelRequest::AssetsLabelRequest() {
    if (const auto& factory = createHandler()) assetsLabelHandler = factory();
    if (!assetsLabelHandler) assetsLabelHandler = std::make_shared<RuntimeAssetLabelHandler>();
}

std::shared_ptr<AssetsLabelRequest> AssetsLabelRequest::load(std::string_view label) {
    AssetListRef members;
    if (!Assets::tryGetAssets(label, members)) {
        contentLog(engine::LogSeverity::Error, "not find: " + std::string(label));
        return nullptr;
    }
    auto& loaded = state().loaded;
    std::shared_ptr<AssetsLabelRequest> request;
    if (auto found = loaded.find(label); found != loaded.end()) {
        request = found->second;
    } else {
        request = pool().take();
        request->resetForReuse();
        request->loading.clear();
        request->assetsRequest.clear();
        request->assets.clear();
        request->max = 0;
        request->path = std::string(label);
        // A null member list gives an empty group, which can still complete.
        if (members) {
            for (const ManifestAsset* member : *members) {
                if (skippedFromLabel(label, member->path)) continue;
                auto assetRequest = AssetRequest::load(member->path, false);
                // load() has already logged the missing address. The member is left out of both
                // lists, so it neither counts in max nor makes the label fail.
                if (!assetRequest) continue;
                request->loading.push_back(assetRequest);
                request->assetsRequest.push_back(std::move(assetRequest));
            }
        }
        loaded.emplace(request->path, request);
    }
    request->loadAsync();
    return request;
}

void AssetsLabelRequest::onStart() {
    max = static_cast<int32_t>(loading.size());
    assetsLabelHandler->onStart(*this);
    // With the default lookup this counts the label, its member paths and what those reference, on
    // top of the counts made by the members' own requests.
    AssetReferences::retain(path, true);
}

void AssetsLabelRequest::onUpdate() {
    assetsLabelHandler->update(*this);
    if (isDone()) return;
    std::erase_if(loading, [](const auto& member) { return member->isDone(); });
    // A failed member is done too, so a failure only shows when the results are collected here.
    if (loading.empty()) setResultFromMembers();
    // With 4 members and 1 still loading this gives 1 - 1/4 = 0.75. An empty group has max 0 and
    // reports 1 instead of dividing by zero.
    progress = max == 0 ? 1.0f : 1.0f - static_cast<float>(loading.size()) / static_cast<float>(max);
}

void AssetsLabelRequest::onWaitForCompletion() {
    assetsLabelHandler->waitForCompletion(*this);
    if (isDone()) return;
    // Walks a copy, so the loop stays valid and the members stay alive if a wait leads to code
    // that changes assetsRequest.
    for (const auto& member : std::vector(assetsRequest)) member->waitForCompletion();
    loading.clear();
    setResultFromMembers();
}

// Slot i belongs to member i. The first member without an asset fails the whole group and ends the
// loop: if the second of three is null, its path goes into the error and the third slot is not
// filled. An empty group succeeds.
void AssetsLabelRequest::setResultFromMembers() {
    if (assets.size() != assetsRequest.size()) assets.assign(assetsRequest.size(), nullptr);
    for (size_t i = 0; i < assetsRequest.size(); ++i) {
        assets[i] = assetsRequest[i]->asset;
        if (!assets[i]) {
            setResult(EResult::Failed, "asset is null path " + assetsRequest[i]->path);
            return;
        }
    }
    setResult(EResult::Success);
}

void AssetsLabelRequest::onDispose() {
    auto self = std::static_pointer_cast<AssetsLabelRequest>(shared_from_this());
    auto& loaded = state().loaded;
    // Erases the entry only if it is this request, so another request registered under the same
    // label would stay.
    if (auto found = loaded.find(path); found != loaded.end() && found->second == self) loaded.erase(found);
    pool().put(self);
    assetsLabelHandler->dispose(*this);
    loading.clear();
    // The label's counts go back before the members are released. A member used only by this label
    // has 2, one from its own request and one from the label; this leaves 1, and its own disposal
    // then reaches 0 and queues the unload.
    if (AssetReferences::release(path, true) <= 0) {
        auto members = std::move(assetsRequest);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // releases run.
        assetsRequest.clear();
        for (const auto& member : members) member->release();
    }
    assets.clear();
}

// Only looks the label up: it starts no load and adds no counted reference.
std::shared_ptr<AssetsLabelRequest> AssetsLabelRequest::findLoaded(std::string_view label) {
    auto& loaded = state().loaded;
    auto found = loaded.find(label);
    return found == loaded.end() ? nullptr : found->second;
}

size_t AssetsLabelRequest::loadedCount() { return state().loaded.size(); }

}  // namespace content
