/*
 * Drives a rewarded-video unit from the mediation events. A show runs from show through Displayed
 * and RewardReceived to Hidden, where the reward flag and the time on screen are reported together
 * and the next load begins. AdvItem holds the load state and the placement; this class adds the
 * reward flag and the display time, both reset for each show.
 */
#include "platform/ads/AdvBaseVideo.h"

#include <cmath>

#include "platform/ads/AdErrors.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/AdSettings.h"
#include "platform/facade/VelaSdkInterface.h"

namespace platform {

namespace {
constexpr int32_t kVideoAnalyticsType = 2;
}

bool AdvBaseVideo::load() {
    if (!AdvItem::load()) return false;
    tryCount = 0;
    return true;
}

bool AdvBaseVideo::show(const std::string& adPlacement) {
    if (!Ready()) return false;
    showBegin(adPlacement);
    // Clears what an earlier show may have left, so its reward cannot count for this one.
    _rewardSucc = false;
    return true;
}

void AdvBaseVideo::handle(const AdEvent& event) {
    const auto& settings = AdSettings::current();
    const std::string& network = event.networkName;
    switch (event.kind) {
        case AdEventKind::Loaded:
            loaded(network);
            VelaSdkInterface::LoadAdSuccess(AdvType::Video, kVideoAnalyticsType, settings.loadedPlacement, network);
            break;
        case AdEventKind::LoadFailed:
            VelaSdkInterface::Log("rewarded ad " + id + " failed to load: " + event.error.message);
            // Sets the time of the next try but starts no load; Update does that once the delay
            // has passed.
            loadFail();
            reportAdErrorDesign(AdvType::Video, event.error);
            VelaSdkInterface::OnAdError(AdvType::Video, kVideoAnalyticsType, settings.requestPlacement,
                                        settings.mediationId, mappedAdError(event.error.code), event.error.message,
                                        event.error.codeName);
            break;
        case AdEventKind::DisplayFailed: {
            // The report names the placement of the show that failed, not the reload's.
            const std::string placement = gameAdPlacement;
            loadingType = LoadingType::None;
            load();
            reportAdErrorDesign(AdvType::Video, event.error);
            VelaSdkInterface::OnAdError(AdvType::Video, kVideoAnalyticsType, placement, network,
                                        mappedAdError(event.error.code), event.error.message, event.error.codeName);
            break;
        }
        case AdEventKind::Displayed:
            // Starts the timer; a negative value means that no show is being timed.
            displayedAt_ = now();
            VelaSdkInterface::PlayAdBegin(AdvType::Video, kVideoAnalyticsType, gameAdPlacement, network);
            break;
        // Only noted here; the scripts' side hears of it in the PlayAdBack call at Hidden.
        case AdEventKind::RewardReceived: _rewardSucc = true; break;
        case AdEventKind::Hidden: {
            // Whole milliseconds: displayed at 12.0 s and hidden at 42.5 s gives 30500. Without a
            // Displayed event the value is -1, not a false zero.
            const int64_t elapsed =
                displayedAt_ < 0 ? -1 : static_cast<int64_t>(std::llround((now() - displayedAt_) * 1000.0));
            displayedAt_ = -1;
            // Taken before load(), which empties gameAdPlacement.
            const std::string placement = gameAdPlacement;
            loadingType = LoadingType::None;
            load();
            // Read and cleared before the report, so the flag is already reset when PlayAdBack
            // runs.
            const bool reward = _rewardSucc;
            _rewardSucc = false;
            VelaSdkInterface::PlayAdBack(AdvType::Video, kVideoAnalyticsType, placement, network, reward, elapsed);
            break;
        }
        case AdEventKind::RevenuePaid: onPaid(id, advType, event.revenue, network); break;
        case AdEventKind::Clicked:
            // Only the first click of a show is reported; showBegin clears the flag for the next
            // one.
            if (isClicked) break;
            isClicked = true;
            VelaSdkInterface::OnAdClicked(AdvType::Video, kVideoAnalyticsType, gameAdPlacement, network);
            break;
    }
}

}  // namespace platform
