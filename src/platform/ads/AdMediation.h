#pragma once
// What the ad manager calls on an ad mediation SDK, and the events it raises. Events may be
// raised on any thread; the manager queues them for the main thread.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/facade/PlatformTypes.h"

namespace platform {

enum class AdEventKind { Loaded, LoadFailed, DisplayFailed, Displayed, Hidden, RewardReceived, RevenuePaid, Clicked };
const char* adEventKindName(AdEventKind kind);

struct AdError {
    int32_t code = 0;
    std::string message;
    std::string codeName;  // the SDK's name of the code (filled by MediationSdk)
};

struct AdEvent {
    AdvType format = AdvType::Video;
    AdEventKind kind = AdEventKind::Loaded;
    std::string adUnitId;
    std::string networkName;
    double revenue = 0;  // RevenuePaid
    AdError error;       // LoadFailed, DisplayFailed
};

class AdMediation {
public:
    using InitializedHandler = std::function<void()>;
    using EventHandler = std::function<void(const AdEvent&)>;

    virtual ~AdMediation() = default;

    virtual void setSdkKey(const std::string& key) = 0;
    virtual void setInitializedHandler(InitializedHandler handler) = 0;
    virtual void setEventHandler(EventHandler handler) = 0;
    virtual void initialize() = 0;
    virtual void setVerboseLogging(bool on) = 0;

    virtual void createBanner(const std::string& adUnitId, int32_t positionCode) = 0;
    virtual void createBannerAt(const std::string& adUnitId, float x, float y) = 0;
    virtual void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void loadBanner(const std::string& adUnitId) = 0;
    virtual void showBanner(const std::string& adUnitId) = 0;
    virtual void hideBanner(const std::string& adUnitId) = 0;
    virtual void destroyBanner(const std::string& adUnitId) = 0;
    virtual void setBannerWidth(const std::string& adUnitId, float width) = 0;

    virtual void loadInterstitial(const std::string& adUnitId) = 0;
    virtual void showInterstitial(const std::string& adUnitId) = 0;
    virtual void loadRewardedAd(const std::string& adUnitId) = 0;
    virtual void showRewardedAd(const std::string& adUnitId) = 0;

    virtual float screenDensity() const = 0;
    // Density-independent units, for a banner as wide as `width` (the same units).
    virtual float adaptiveBannerHeight(float width) const = 0;
    // The SDK's name of an error code; empty when it has none.
    virtual std::string errorCodeName(int32_t code) const = 0;
};

}  // namespace platform
