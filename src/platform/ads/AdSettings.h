#pragma once
// The ad manager's settings: the SDK key (a secret: never logged), the mediation identifier,
// the three placement texts, and the facade's three ad unit ids. Kept by
// platform::PlatformRuntime; the services file sets them (docs/SERVICES.md).
#include <string>

namespace platform {

struct AdSettings {
    std::string sdkKey;
    std::string mediationId = "vela";
    std::string requestPlacement = "request";
    std::string loadedPlacement = "loaded";
    std::string interDisplayFailedPlacement = "inter_display_failed";
    std::string bannerUnitId = "6b1f0c2e9a4d7e35";
    std::string videoUnitId = "a3c9e1f07b25d468";
    std::string interUnitId = "5e8d2a4c1f9b0736";

    static AdSettings& current();
};

}  // namespace platform
