#include "resource/handle/ResourcesManager.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "content/request/LoadRequest.h"
#include "content/scene/SceneRequest.h"
#include "engine/time/Time.h"
#include "resource/ResourceParts.h"

namespace resource {
namespace {

struct WatchState {
    // _assetSigns: every watched sign; each knows its position, so that leaving the list
    // costs a constant (the last sign takes the freed place). Creation order is kept in
    // the signs themselves.
    std::vector<std::shared_ptr<AssetSign>> _assetSigns;
    uint64_t nextOrder = 1;
    // Watched signs marked since their last pass, once each, with their creation order
    // beside them so that putting them in order touches no sign; the list keeps them alive.
    std::vector<std::pair<uint64_t, AssetSign*>> due;
};

constinit engine::Owned<WatchState> owned{"the release pass", "resource::ResourceRuntime"};
WatchState& state() { return owned.current(); }

}  // namespace

engine::OwnedPart parts::releasePass() { return owned.create(); }

bool ResourcesManager::isWatched(const AssetSign& sign) {
    const auto& list = state()._assetSigns;
    return sign.watchOrder_ != 0 && sign.watchSlot_ < list.size() && list[sign.watchSlot_].get() == &sign;
}

std::shared_ptr<AutoRes> ResourcesManager::watch(std::shared_ptr<AssetSign> sign) {
    Instance();
    auto& s = state();
    sign->watchOrder_ = s.nextOrder++;
    sign->watchSlot_ = s._assetSigns.size();
    sign->due_ = false;
    s._assetSigns.push_back(sign);
    return std::make_shared<AutoRes>(std::move(sign));
}

std::shared_ptr<AssetSign> ResourcesManager::unwatch(AssetSign& sign) {
    auto& list = state()._assetSigns;
    size_t slot = sign.watchSlot_;
    std::shared_ptr<AssetSign> kept = std::move(list[slot]);
    if (slot + 1 != list.size()) {
        list[slot] = std::move(list.back());
        list[slot]->watchSlot_ = slot;
    }
    list.pop_back();
    sign.watchOrder_ = 0;
    return kept;
}

std::shared_ptr<AutoRes> ResourcesManager::createAutoAsset(std::shared_ptr<content::Request> request) {
    return watch(std::make_shared<AssetSign>(std::move(request)));
}

std::shared_ptr<AutoRes> ResourcesManager::createAutoAssets(const std::vector<std::shared_ptr<engine::Object>>& assets) {
    return watch(std::make_shared<AssetSign>(assets));
}

void ResourcesManager::release(const std::shared_ptr<content::Request>& request) {
    auto* loading = request ? request->asLoadRequest() : nullptr;
    // SceneRequest is final, so its type name identifies it.
    if (!loading || std::string_view(loading->typeName()) == content::SceneRequest::kTypeName) return;
    loading->release();
}

void ResourcesManager::release(const std::shared_ptr<engine::Object>&) {}

void ResourcesManager::noteMarked(AssetSign& sign) {
    sign.markedFrame_ = engine::Time::frameCount();
    if (sign.due_ || !isWatched(sign)) return;
    sign.due_ = true;
    state().due.emplace_back(sign.watchOrder_, &sign);
}

void ResourcesManager::runFrame() {
    auto& s = state();
    if (s.due.empty()) return;
    // In creation order, as a walk of the whole list would meet them. Scripts mostly
    // dispose of handles in the order they got them, and then there is nothing to sort.
    std::vector<std::pair<uint64_t, AssetSign*>> due;
    due.swap(s.due);
    const int64_t frame = engine::Time::frameCount();
    auto byOrder = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(due.begin(), due.end(), byOrder)) std::sort(due.begin(), due.end(), byOrder);
    for (const auto& [order, sign] : due) {
        sign->due_ = false;
        if (sign->sign() != 1) continue;  // set back to live: watched, no longer due
        // Never in the frame of the disposal, whatever runs first in that frame. A request
        // with a result (a label's array counts) is released once; a sign without one stays
        // and is looked at again on every pass.
        if (sign->markedFrame_ >= frame || !sign->request || !sign->request->hasResultObj()) {
            sign->due_ = true;
            s.due.emplace_back(order, sign);
            continue;
        }
        std::shared_ptr<AssetSign> released = unwatch(*sign);
        release(released->request);
    }
}

size_t ResourcesManager::watchedCount() { return state()._assetSigns.size(); }
size_t ResourcesManager::markedCount() { return state().due.size(); }

}  // namespace resource
