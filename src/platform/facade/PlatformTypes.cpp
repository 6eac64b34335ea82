/*
 * Turns the enumerations into the fixed names used in logs, events and keys. The switches have no
 * default, so a compiler can warn about an enumerator without a case. The names of the ad formats
 * must stay distinct, as SimulatedAdNetwork builds its unit keys from them.
 */
#include "platform/facade/PlatformTypes.h"

#include "platform/ads/AdMediation.h"

namespace platform {

const char* platName(PLAT plat) {
    switch (plat) {
        case PLAT::Vela: return "Vela";
        case PLAT::GOOGLE: return "GOOGLE";
        case PLAT::IOS: return "IOS";
    }
    // Reached only by a number cast to PLAT without an enumerator, such as 7.
    return "Vela";
}

const char* advTypeName(AdvType type) {
    switch (type) {
        case AdvType::Banner: return "Banner";
        case AdvType::Video: return "Video";
        case AdvType::Inter: return "Inter";
    }
    return "Banner";
}

const char* adEventKindName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Loaded: return "loaded";
        case AdEventKind::LoadFailed: return "load_failed";
        case AdEventKind::DisplayFailed: return "display_failed";
        case AdEventKind::Displayed: return "displayed";
        case AdEventKind::Hidden: return "hidden";
        case AdEventKind::RewardReceived: return "reward";
        case AdEventKind::RevenuePaid: return "revenue";
        case AdEventKind::Clicked: return "clicked";
    }
    return "loaded";
}

}  // namespace platform
