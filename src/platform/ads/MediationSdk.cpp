/*
 * Sets up the mediation SDK and routes its callbacks to the ad items. The route has two stages: an
 * SDK callback, on whatever thread, only copies its data and posts an action, and Update() later
 * runs that action, which ends in OnSdkInited() or handle(). The object must be owned by a
 * shared_ptr, because the callbacks find it through weak_from_this(); otherwise they find nothing
 * and do nothing.
 */
#include "platform/ads/MediationSdk.h"

#include "engine/log/Log.h"
#include "platform/ads/AdErrors.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/MediationItems.h"
#include "platform/facade/VelaSdkInterface.h"

namespace platform {

void MediationSdk::init(const std::vector<BannerUnit>& banners, const std::vector<std::string>& videos,
                        const std::vector<std::string>& inters) {
    engine::Log::info("MediationSdk init: " + std::to_string(banners.size()) + " banner, " +
                      std::to_string(videos.size()) + " rewarded, " + std::to_string(inters.size()) +
                      " interstitial units");
    // Creates the items before the SDK starts, so the loads in OnSdkInited() and later events have
    // units to work on.
    AdvSdk::init(banners, videos, inters);
    // The SDK may answer on any thread: the answer waits in the queue for the main thread.
    std::weak_ptr<MediationSdk> self = weak_from_this();
    // Set before initialize(), so that even an immediate answer is caught. The weak pointer is
    // locked twice because the manager may be gone when the callback fires, or by the time the
    // queued action runs.
    sdk_->setInitializedHandler([self] {
        if (auto manager = self.lock()) manager->post([self] {
            if (auto live = self.lock()) live->OnSdkInited();
        });
    });
    sdk_->setSdkKey(AdSettings::current().sdkKey);
    sdk_->initialize();
    sdk_->setVerboseLogging(true);
}

void MediationSdk::OnSdkInited() {
    std::weak_ptr<MediationSdk> self = weak_from_this();
    // The handler is handed to the SDK itself; a strong pointer to it in the capture could keep
    // the SDK alive through its own handler.
    std::weak_ptr<AdMediation> weakSdk = sdk_;
    sdk_->setEventHandler([self, weakSdk](const AdEvent& raised) {
        auto manager = self.lock();
        if (!manager) return;
        // Copied because the callback receives only a reference, while the queued action runs
        // later. The error name is filled in now, while the SDK is at hand to be asked.
        AdEvent event = raised;
        if (auto sdk = weakSdk.lock()) event.error.codeName = adErrorCodeName(event.error.code, sdk->errorCodeName(event.error.code));
        manager->post([self, event = std::move(event)] {
            if (auto live = self.lock()) live->handle(event);
        });
    });
    // Comes last because the base starts the loads, whose events need the handler installed above.
    AdvSdk::OnSdkInited();
}

void MediationSdk::handle(const AdEvent& event) {
    // Done before the unit is looked up, so revenue is reported even when no item has that id.
    if (event.kind == AdEventKind::RevenuePaid)
        VelaSdkInterface::reportImpression({AdSettings::current().mediationId, "USD", event.revenue, event.adUnitId,
                                            event.networkName, "", advTypeName(event.format)});
    switch (event.format) {
        case AdvType::Video:
            if (auto item = findVideo(event.adUnitId)) item->handle(event);
            break;
        case AdvType::Inter:
            if (auto item = findInter(event.adUnitId)) item->handle(event);
            break;
        case AdvType::Banner: {
            // Banner events are unpacked here, since a load also needs GetBannerUIHeight(), which
            // only MediationBanner has. Videos and interstitials take the whole event instead.
            auto item = std::dynamic_pointer_cast<MediationBanner>(findBanner(event.adUnitId));
            if (!item) break;
            switch (event.kind) {
                case AdEventKind::Loaded:
                    item->OnBannerLoaded(AdSettings::current().loadedPlacement, event.networkName,
                                         item->GetBannerUIHeight());
                    break;
                case AdEventKind::LoadFailed: item->OnBannerLoadFailed(); break;
                case AdEventKind::RevenuePaid: item->OnAdRevenuePaidEvent(event.revenue, event.networkName); break;
                case AdEventKind::Clicked: item->OnBannerAdClickedEvent(event.networkName); break;
                default: break;
            }
            break;
        }
    }
}

// Called by AdvSdk::init() for each id, and hands the shared SDK to the new item.
std::shared_ptr<AdvItem> MediationSdk::CreateAdvItem(const std::string& id, AdvType advType) {
    switch (advType) {
        case AdvType::Banner: return std::make_shared<MediationBanner>(id, sdk_);
        case AdvType::Video: return std::make_shared<MediationVideo>(id, sdk_);
        case AdvType::Inter: return std::make_shared<MediationInterAd>(id, sdk_);
    }
    return nullptr;
}

}  // namespace platform
