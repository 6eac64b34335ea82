#pragma once
// The remote-configuration and analytics services: checked once at start, then the remote
// values fetched and activated once. Lookups answer none until both have happened. The
// services answer on their own threads; they only set the flags read here.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/facade/Analytics.h"
#include "platform/services/RemoteConfigService.h"

namespace platform {

class AppServicesSdk : public std::enable_shared_from_this<AppServicesSdk> {
public:
    AppServicesSdk(std::shared_ptr<RemoteConfigService> remote, std::shared_ptr<Analytics> analytics)
        : remote_(std::move(remote)), analytics_(std::move(analytics)) {}

    void init();
    void FetchDataAsync();
    void FetchComplete(bool fetched);
    std::optional<std::string> GetRemoteValue(const std::string& key) const;
    void LogEvent(const std::string& key, const std::string& info);
    void LogEvent(const std::string& key, const Fields& bundle);
    bool isInited() const { return servicesInitialized; }

    std::atomic<bool> servicesInitialized{false};
    std::atomic<bool> configInitialized{false};
    std::atomic<bool> result{false};  // the availability the services reported

    const std::shared_ptr<RemoteConfigService>& remote() const { return remote_; }

private:
    std::shared_ptr<RemoteConfigService> remote_;
    std::shared_ptr<Analytics> analytics_;
};

}  // namespace platform
