#include "resource/handle/ResourcesManager.h"

#include <algorithm>
#include <unordered_map>

#include "content/request/LoadRequest.h"
#include "content/scene/SceneRequest.h"
#include "engine/testing/Reset.h"

namespace resource {
namespace {

struct WatchState {
    // _assetSigns, by creation order (the key).
    std::unordered_map<uint64_t, std::shared_ptr<AssetSign>> _assetSigns;
    uint64_t nextOrder = 1;
    // Creation orders of the signs marked since their last pass (may repeat).
    std::vector<uint64_t> marked;
};

WatchState& state() {
    static auto* created = [] {
        auto* s = new WatchState();
        engine::addResetHook([s] {
            WatchState discarded = std::move(*s);
            *s = WatchState();
        });
        return s;
    }();
    return *created;
}

// Whether the request produced something: an array (a label, even an empty one), an
// object (also one destroyed since), or a scene.
bool hasResult(const content::Request& request) {
    auto result = request.resultObj();
    if (result.isArray() || result.isScene()) return true;
    return result.object() != nullptr;
}

}  // namespace

std::shared_ptr<AutoRes> ResourcesManager::watch(std::shared_ptr<AssetSign> sign) {
    Instance();
    auto& s = state();
    sign->watchOrder_ = s.nextOrder++;
    s._assetSigns.emplace(sign->watchOrder_, sign);
    return std::make_shared<AutoRes>(std::move(sign));
}

std::shared_ptr<AutoRes> ResourcesManager::createAutoAsset(std::shared_ptr<content::Request> request) {
    return watch(std::make_shared<AssetSign>(std::move(request)));
}

std::shared_ptr<AutoRes> ResourcesManager::createAutoAssets(const std::vector<std::shared_ptr<engine::Object>>& assets) {
    return watch(std::make_shared<AssetSign>(assets));
}

void ResourcesManager::release(const std::shared_ptr<content::Request>& request) {
    auto* loading = dynamic_cast<content::LoadRequest*>(request.get());
    if (!loading || dynamic_cast<content::SceneRequest*>(loading)) return;
    loading->release();
}

void ResourcesManager::release(const std::shared_ptr<engine::Object>&) {}

void ResourcesManager::noteMarked(const AssetSign& sign) {
    if (sign.watchOrder_ != 0) state().marked.push_back(sign.watchOrder_);
}

void ResourcesManager::runFrame() {
    auto& s = state();
    if (s.marked.empty()) return;
    // Creation order, as a walk of the whole list would meet them.
    std::vector<uint64_t> due;
    due.swap(s.marked);
    std::sort(due.begin(), due.end());
    due.erase(std::unique(due.begin(), due.end()), due.end());
    for (uint64_t order : due) {
        auto found = s._assetSigns.find(order);
        if (found == s._assetSigns.end()) continue;
        auto sign = found->second;
        if (sign->sign() != 1) continue;  // set back to live: watched, no longer due
        const auto& request = sign->request;
        // A request with a result (a label's array counts) is released once; a sign
        // without one stays and is looked at again on every pass.
        if (!request || !hasResult(*request)) {
            s.marked.push_back(order);
            continue;
        }
        s._assetSigns.erase(found);
        sign->watchOrder_ = 0;
        release(request);
    }
}

size_t ResourcesManager::watchedCount() { return state()._assetSigns.size(); }

size_t ResourcesManager::markedCount() {
    auto due = state().marked;
    std::sort(due.begin(), due.end());
    return static_cast<size_t>(std::unique(due.begin(), due.end()) - due.begin());
}

}  // namespace resource
