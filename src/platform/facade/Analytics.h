#pragma once
// What the facade and the ad manager call on the analytics and attribution services. The
// back-end (backend/EventJournal) writes each call as one event; tests record them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

using FieldValue = std::variant<double, std::string, bool>;
using Fields = std::map<std::string, FieldValue>;

struct AdAnalyticsEvent {
    int32_t action = 0;   // 1 clicked, 2 show, 3 failed show, 4 reward received, 5 request, 6 loaded
    int32_t adType = 0;   // 2 rewarded video, 4 interstitial (0..6 in the analytics list)
    std::string sdkName;  // the ad network
    std::string placement;
    std::optional<int64_t> durationMs;
    std::optional<int32_t> noAdReason;  // the ad error code, for failed shows
};

struct AdRevenue {
    std::string platform;  // the mediation identifier
    std::string currency;  // "USD"
    double revenue = 0;
    std::string adUnitId;
    std::string networkName;
    std::string placement;
    std::string adType;    // "Banner", "Video" or "Inter"
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void design(const std::string& eventName, std::optional<float> value, const std::optional<Fields>& fields,
                        bool mergeFields) = 0;
    virtual void resource(int32_t flowType, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId) = 0;
    virtual void business(const std::string& currency, int32_t amountCents, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType, const std::string& receipt,
                          const std::string& signature) = 0;
    virtual void error(int32_t severity, const std::string& message) = 0;
    virtual void ad(const AdAnalyticsEvent& event) = 0;
    // The remote-configuration service's analytics: an event with its parameters.
    virtual void logEvent(const std::string& name, const Fields& parameters) = 0;
    // The analytics service's own record of an ad impression's revenue.
    virtual void adImpression(const AdRevenue& revenue) = 0;
    // Attribution.
    virtual void adRevenue(const AdRevenue& revenue) = 0;
};

}  // namespace platform
