/*
 * Runs a chain of asynchronous steps: init asks for the dependency check, a good answer starts the
 * fetch, and the end of the fetch opens value lookups. Event logging needs only the first step.
 * Two atomic flags carry this progress from the service's callbacks to the callers.
 */
#include "platform/services/AppServicesSdk.h"

#include "platform/facade/VelaSdkInterface.h"

namespace platform {

void AppServicesSdk::init() {
    VelaSdkInterface::Log("AppServicesSdk init");
    if (!remote_) return;
    // The callback holds only a weak pointer, so a late answer neither prolongs this object's life
    // nor touches it once destroyed.
    std::weak_ptr<AppServicesSdk> self = weak_from_this();
    remote_->checkDependencies([self](bool available) {
        auto live = self.lock();
        if (!live) return;
        live->result = available;
        if (!available) return;
        live->servicesInitialized = true;
        live->FetchDataAsync();
    });
}

void AppServicesSdk::FetchDataAsync() {
    std::weak_ptr<AppServicesSdk> self = weak_from_this();
    remote_->fetchAndActivate([self](bool fetched) {
        if (auto live = self.lock()) live->FetchComplete(fetched);
    });
}

// A failed fetch completes too: the values are then the cached or default ones.
void AppServicesSdk::FetchComplete(bool) { configInitialized = true; }

std::optional<std::string> AppServicesSdk::GetRemoteValue(const std::string& key) const {
    if (!servicesInitialized || !configInitialized || !remote_) return std::nullopt;
    return remote_->value(key);
}

void AppServicesSdk::LogEvent(const std::string& key, const std::string& info) {
    if (!servicesInitialized || !analytics_) return;
    // The info text becomes the field's name: "open" is sent as open = 1.0.
    analytics_->logEvent(key, Fields{{info, 1.0}});
}

void AppServicesSdk::LogEvent(const std::string& key, const Fields& bundle) {
    if (!servicesInitialized || !analytics_) return;
    analytics_->logEvent(key, bundle);
}

}  // namespace platform
