/*
 * Moves an ad unit between None, Loading and Loaded. Events call loaded or loadFail, and Update,
 * called repeatedly, compares the stored deadlines with now() to retry, expire or time out. load()
 * acts only from None, so code that wants a reload sets None first.
 */
#include "platform/ads/AdvItem.h"

#include "engine/time/Time.h"
#include "platform/ads/AdSettings.h"
#include "platform/facade/VelaSdkInterface.h"

namespace platform {

float AdvItem::now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

bool AdvItem::load() {
    if (loadingType != LoadingType::None) return false;
    loadingType = LoadingType::Loading;
    gameAdPlacement.clear();
    // A load begun at 100 s times out after 160 s.
    timeWait = now() + waitCD;
    return true;
}

void AdvItem::onClose(const std::string&) {
    loadingType = LoadingType::None;
    load();
}

void AdvItem::showFail() {
    loadingType = LoadingType::None;
    load();
}

void AdvItem::Update() {
    const float t = now();
    // tryCD is zero until a load has failed or timed out, so Update never starts a unit's first
    // load.
    if (loadingType == LoadingType::None && tryCount <= maxTries && tryCD > 0 && tryCD < t) {
        ++tryCount;
        if (tryCount > maxTries) tryResetCD = t + tryCountCD;
        load();
    }
    if (loadingType == LoadingType::Loaded && reload < t) {
        loadingType = LoadingType::None;
        load();
    }
    if (tryCount > maxTries && tryResetCD < t) tryCount = 0;
    // The limit is zero once an answer has come, which switches this test off.
    if (loadingType == LoadingType::Loading && timeWait > 0 && timeWait < t) {
        loadingType = LoadingType::None;
        tryCount = 0;
        tryCD = t + AdvCD;
        load();
    }
}

void AdvItem::loaded(const std::string& adNetworkName) {
    netWorkName = adNetworkName;
    loadingType = LoadingType::Loaded;
    tryCount = 0;
    timeWait = 0;
    reload = now() + ReLoadCD;
}

void AdvItem::loadFail() {
    // A late failure must not throw away an ad that is already loaded.
    if (loadingType == LoadingType::Loaded) return;
    timeWait = 0;
    loadingType = LoadingType::None;
    tryCD = now() + AdvCD;
}

void AdvItem::showBegin(const std::string& adPlacement) {
    gameAdPlacement = adPlacement;
    isClicked = false;
}

void AdvItem::onPaid(const std::string&, AdvType type, double revenue, const std::string& adNetworName) {
    // Uses the unit's own id; the id passed in is ignored.
    VelaSdkInterface::reportAdRevenue({AdSettings::current().mediationId, "USD", revenue, id, adNetworName,
                                       gameAdPlacement, advTypeName(type)});
}

}  // namespace platform
