/*
 * Holds the ad items in three lists, one per ad type, and moves them from creation to loading and
 * showing. init() must come first, since it fills the lists that the other methods walk;
 * OnSdkInited() then starts the loads of the enabled types. From there Update() drives the items,
 * while PlayAD() and HideAdv() act on request. Only the event queue is guarded by the mutex: the
 * lists, flags and current items are touched without a lock, so code on another thread has to go
 * through post().
 */
#include "platform/ads/AdvSdk.h"

#include <algorithm>
#include <random>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "platform/facade/VelaSdkInterface.h"

namespace platform {

namespace {
// Linear search by id; returns null when no item matches, which init() uses to detect a repeated
// id.
template <class T>
std::shared_ptr<T> findIn(const std::vector<std::shared_ptr<T>>& items, const std::string& id) {
    for (const auto& item : items)
        if (item->id == id) return item;
    return nullptr;
}
}  // namespace

AdvSdk::AdvSdk() {
    random_ = [](int n) {
        // Function-local static: one generator, seeded once, serves the default picker of every
        // AdvSdk. The distribution includes both ends, hence n - 1, and needs n of at least 1.
        static std::mt19937 generator{std::random_device{}()};
        return std::uniform_int_distribution<int>(0, n - 1)(generator);
    };
}

// Returns the ids in their given cyclic order from a random starting point, so that the same unit
// is not always tried first. An empty list returns before random_ is called, because there is no
// valid result for n = 0.
std::vector<std::string> AdvSdk::rotated(const std::vector<std::string>& ids) const {
    std::vector<std::string> order;
    const int n = static_cast<int>(ids.size());
    if (n == 0) return order;
    int r = random_(n);
    for (int i = 0; i < n; ++i) {
        // Steps before taking, so the drawn index comes last: with three ids and a draw of 0 the
        // order is 1, 2, 0; a draw of 2 wraps and gives 0, 1, 2.
        r = r + 1 >= n ? 0 : r + 1;
        order.push_back(ids[r]);
    }
    return order;
}

void AdvSdk::init(const std::vector<BannerUnit>& banners, const std::vector<std::string>& videos,
                  const std::vector<std::string>& inters) {
    VelaSdkInterface::Log("AdvSdk base Initialized");
    // bannerID keeps the caller's order without duplicates, because bannerAt() indexes into it.
    // Only bannerDict is filled in rotated order below.
    for (const auto& unit : banners)
        if (std::find(bannerID.begin(), bannerID.end(), unit.first) == bannerID.end()) bannerID.push_back(unit.first);
    for (const auto& id : rotated(videos)) {
        // CreateAdvItem() is virtual, so a subclass supplies its own item type here. An item of
        // another type casts to null and is skipped, as is an id that is already registered.
        auto item = std::dynamic_pointer_cast<AdvBaseVideo>(CreateAdvItem(id, AdvType::Video));
        if (!item || findVideo(id)) continue;
        rewardID.push_back(id);
        rewardDict.push_back(item);
    }
    for (const auto& id : rotated(inters)) {
        auto item = std::dynamic_pointer_cast<AdvBaseInter>(CreateAdvItem(id, AdvType::Inter));
        if (!item || findInter(id)) continue;
        interID.push_back(id);
        interDict.push_back(item);
    }
    std::vector<std::string> bannerIds(bannerID);
    for (const auto& id : rotated(bannerIds)) {
        auto item = std::dynamic_pointer_cast<AdvBaseBanner>(CreateAdvItem(id, AdvType::Banner));
        if (!item || findBanner(id)) continue;
        // Runs through the whole list without stopping, so when an id is given twice with
        // different positions the last one wins.
        for (const auto& unit : banners)
            if (unit.first == id) item->SetPosition(unit.second);
        bannerDict.push_back(item);
    }
}

std::shared_ptr<AdvItem> AdvSdk::CreateAdvItem(const std::string& id, AdvType advType) {
    switch (advType) {
        case AdvType::Banner: return std::make_shared<AdvBaseBanner>(id);
        case AdvType::Video: return std::make_shared<AdvBaseVideo>(id);
        case AdvType::Inter: return std::make_shared<AdvBaseInter>(id);
    }
    return nullptr;
}

void AdvSdk::loadAll(AdvType advType) {
    switch (advType) {
        case AdvType::Video:
            for (const auto& item : rewardDict) item->load();
            break;
        case AdvType::Inter:
            for (const auto& item : interDict) item->load();
            break;
        case AdvType::Banner:
            for (const auto& item : bannerDict) item->load();
            break;
    }
}

void AdvSdk::OnSdkInited() {
    inited = true;
    if (rewardEnable) loadAll(AdvType::Video);
    if (interEnable) loadAll(AdvType::Inter);
    if (bannerEnable) loadAll(AdvType::Banner);
}

// Loads a type only when it goes from off to on after initialization, so each old flag must be
// read before it is overwritten. Before initialization the flags are just recorded, and
// OnSdkInited() loads whatever is on by then.
void AdvSdk::SetAdvEnable(bool setBanner, bool setVideo, bool setInter) {
    if (inited && !bannerEnable && setBanner) loadAll(AdvType::Banner);
    bannerEnable = setBanner;
    if (inited && !rewardEnable && setVideo) loadAll(AdvType::Video);
    rewardEnable = setVideo;
    if (inited && !interEnable && setInter) loadAll(AdvType::Inter);
    interEnable = setInter;
}

void AdvSdk::post(std::function<void()> action) {
    std::lock_guard lock(queueLock_);
    rewardQueue_.push_back(std::move(action));
}

size_t AdvSdk::queuedEvents() const {
    std::lock_guard lock(queueLock_);
    return rewardQueue_.size();
}

void AdvSdk::Update() {
    std::function<void()> action;
    {
        std::lock_guard lock(queueLock_);
        if (!rewardQueue_.empty()) {
            // Moved out and popped under one lock, so a concurrent post() cannot disturb the
            // front. An action posted while this one runs waits for a later Update().
            action = std::move(rewardQueue_.front());
            rewardQueue_.pop_front();
        }
    }
    // Run outside the lock: a handler that calls the SDK may be answered on this thread.
    if (action) engine::Log::guarded(action, "an ad event handler failed");

    if (rewardEnable)
        for (const auto& item : rewardDict) item->Update();
    if (interEnable)
        for (const auto& item : interDict) item->Update();
    if (bannerEnable) {
        for (const auto& item : bannerDict) {
            item->Update();
            // A banner that can show but is not showing is put up here without a PlayAD() call,
            // using the item's own gameAdPlacement.
            if (item->GetCanShow() && !item->GetIsShow())
                item->show(static_cast<float>(engine::Screen::width()), item->gameAdPlacement);
        }
    }
}

std::shared_ptr<AdvBaseBanner> AdvSdk::bannerAt(int banneridx) const {
    if (bannerID.empty()) return nullptr;
    // A negative or too large index falls back to the first banner: with two ids, both -1 and 2
    // select index 0.
    const size_t index = banneridx < 0 || static_cast<size_t>(banneridx) >= bannerID.size() ? 0 : banneridx;
    return findBanner(bannerID[index]);
}

void AdvSdk::PlayAD(AdvType advType, const std::string& adPlacement, int banneridx, float) {
    switch (advType) {
        case AdvType::Inter:
            // Tries the units in rotated order and stops at the first whose show() succeeds. The
            // member inter is left on the last unit tried, even if none could show; video works
            // the same way below.
            for (const auto& id : interID) {
                inter = findInter(id);
                if (inter && inter->show(adPlacement)) return;
            }
            break;
        case AdvType::Video:
            for (const auto& id : rewardID) {
                video = findVideo(id);
                if (video && video->show(adPlacement)) return;
            }
            break;
        case AdvType::Banner:
            banner = bannerAt(banneridx);
            if (banner) banner->show(static_cast<float>(engine::Screen::width()), adPlacement);
            break;
    }
}

void AdvSdk::LoadAD(AdvType advType) {
    // Unlike loadAll(), this asks each item first and leaves alone those that need no load.
    auto loadIdle = [](const auto& items) {
        for (const auto& item : items)
            if (item->NeedLoad()) item->load();
    };
    if (advType == AdvType::Video) loadIdle(rewardDict);
    else if (advType == AdvType::Inter) loadIdle(interDict);
    else loadIdle(bannerDict);
}

bool AdvSdk::GetVideoCanPlay(AdvType advType) const {
    auto anyReady = [](const auto& items) {
        for (const auto& item : items)
            if (item->Ready()) return true;
        return false;
    };
    if (advType == AdvType::Video) return anyReady(rewardDict);
    if (advType == AdvType::Inter) return anyReady(interDict);
    return anyReady(bannerDict);
}

void AdvSdk::HideAdv(AdvType advType, int banneridx) {
    // Requests for videos and interstitials are ignored; only banners can be taken down from here.
    if (advType != AdvType::Banner) return;
    banner = bannerAt(banneridx);
    if (banner && banner->GetIsShow()) banner->HideBanner();
}

std::shared_ptr<AdvBaseBanner> AdvSdk::findBanner(const std::string& id) const { return findIn(bannerDict, id); }
std::shared_ptr<AdvBaseVideo> AdvSdk::findVideo(const std::string& id) const { return findIn(rewardDict, id); }
std::shared_ptr<AdvBaseInter> AdvSdk::findInter(const std::string& id) const { return findIn(interDict, id); }

}  // namespace platform
