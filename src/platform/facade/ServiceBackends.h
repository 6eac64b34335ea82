#pragma once
// The service back-ends the facade builds on, chosen by the services file when the host
// starts (docs/SERVICES.md). None: the services are off, and every operation that needs one
// does nothing. Kept by platform::PlatformRuntime.
#include <functional>
#include <memory>

#include "platform/ads/AdMediation.h"
#include "platform/facade/Analytics.h"
#include "platform/services/GamesService.h"
#include "platform/services/RemoteConfigService.h"

namespace platform {

struct ServiceBackends {
    std::shared_ptr<AdMediation> mediation;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<RemoteConfigService> remoteConfig;
    std::shared_ptr<GamesService> games;
    // Once per frame before the facade's work: what the back-ends do on the main thread.
    std::function<void()> frame;

    bool any() const { return mediation || analytics || remoteConfig || games; }
    static ServiceBackends& current();
};

}  // namespace platform
