#pragma once
// What AppServicesSdk and ABTestProxy call on the remote-configuration and analytics
// services. Answers may come on any thread.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    // Answers whether the services can be used.
    virtual void checkDependencies(std::function<void(bool available)> answer) = 0;
    // Fetches and activates the values; answers with whether the fetch worked.
    virtual void fetchAndActivate(std::function<void(bool fetched)> answer) = 0;
    virtual std::optional<std::string> value(const std::string& key) const = 0;
    // The analytics service's A/B testing variant id ("" when none is known).
    virtual std::string abTestingVariantId() const = 0;
    // Called after each activation of new values.
    virtual void setUpdateHandler(std::function<void()> handler) = 0;
};

}  // namespace platform
