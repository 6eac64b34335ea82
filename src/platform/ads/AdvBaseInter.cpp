/*
 * Drives an interstitial unit from the mediation events. show only notes the placement and clears
 * the click flag, and needs a loaded unit; handle then moves AdvItem's load state and reports
 * outcomes to VelaSdkInterface. The end of an ad, or a failure to display it, starts the next load
 * at once, whereas a failed load waits for the retry time that Update watches.
 */
#include "platform/ads/AdvBaseInter.h"

#include "platform/ads/AdErrors.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/AdSettings.h"
#include "platform/facade/VelaSdkInterface.h"

namespace platform {

namespace {
constexpr int32_t kInterAnalyticsType = 4;
}

bool AdvBaseInter::load() {
    // The base refuses unless the state is None, so a load in progress or a loaded ad is left as
    // it is.
    if (!AdvItem::load()) return false;
    tryCount = 0;
    return true;
}

bool AdvBaseInter::show(const std::string& adPlacement) {
    if (!Ready()) return false;
    showBegin(adPlacement);
    return true;
}

void AdvBaseInter::handle(const AdEvent& event) {
    const auto& settings = AdSettings::current();
    const std::string& network = event.networkName;
    switch (event.kind) {
        case AdEventKind::Loaded:
            loaded(network);
            VelaSdkInterface::LoadAdSuccess(AdvType::Inter, kInterAnalyticsType, settings.loadedPlacement, network);
            break;
        case AdEventKind::LoadFailed:
            loadFail();
            reportAdErrorDesign(AdvType::Inter, event.error);
            VelaSdkInterface::OnAdError(AdvType::Inter, kInterAnalyticsType, settings.requestPlacement,
                                        settings.mediationId, mappedAdError(event.error.code), event.error.message,
                                        event.error.codeName);
            break;
        case AdEventKind::DisplayFailed:
            // The state is still Loaded after a show, and load() would refuse; resetting it to
            // None lets the next load start.
            loadingType = LoadingType::None;
            load();
            reportAdErrorDesign(AdvType::Inter, event.error);
            VelaSdkInterface::OnAdError(AdvType::Inter, kInterAnalyticsType, settings.interDisplayFailedPlacement,
                                        network, mappedAdError(event.error.code), event.error.message,
                                        event.error.codeName);
            break;
        case AdEventKind::Displayed: _isPlaying = true; break;
        case AdEventKind::Hidden: {
            _isPlaying = false;
            // Copied because load() clears gameAdPlacement: an ad shown for "shop" must still be
            // reported as "shop" after the reload has begun.
            const std::string placement = gameAdPlacement;
            loadingType = LoadingType::None;
            load();
            // An interstitial tracks neither a reward nor its time on screen, so the report
            // carries a fixed true and -1.
            VelaSdkInterface::PlayAdBack(AdvType::Inter, kInterAnalyticsType, placement, network, true, -1);
            break;
        }
        case AdEventKind::RevenuePaid: onPaid(id, advType, event.revenue, network); break;
        case AdEventKind::Clicked: isClicked = true; break;
        case AdEventKind::RewardReceived: break;
    }
}

}  // namespace platform
