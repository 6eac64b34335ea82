/*
 * Turns ad failures into what analytics records: a number from a fixed table, a code name and a
 * design event. The functions keep no state of their own; the event takes its mediation identifier
 * from the current AdSettings.
 */
#include "platform/ads/AdErrors.h"

#include "platform/ads/AdMediation.h"
#include "platform/ads/AdSettings.h"
#include "platform/facade/VelaSdkInterface.h"

namespace platform {

int32_t mappedAdError(int32_t sdkCode) {
    switch (sdkCode) {
        case -1: return 1;
        case 204: return 3;
        case -1000:
        case -1001:
        case -1009: return 2;
        case -23: return 4;
        case -24: return 6;
        case -4205: return 4;
        case -5001: return 5;
        case -5601:
        case -5602: return 4;
        default: return 0;
    }
}

std::string adErrorCodeName(int32_t code, const std::string& sdkName) {
    return sdkName.empty() ? std::to_string(code) : sdkName;
}

void reportAdErrorDesign(AdvType type, const AdError& error) {
    // Every type but Video takes the second text, so a banner would be recorded as inter_ad.
    const char* kind = type == AdvType::Video ? ":reward_vedio:" : ":inter_ad:";
    VelaSdkInterface::GA_Design("ads_err:" + AdSettings::current().mediationId + kind + error.codeName, 0.0f,
                                std::nullopt, false);
}

}  // namespace platform
