#pragma once
// The owner of the platform services' state, in creation order: the service back-ends and
// settings (ad settings, phone facts), the preferences, the main-thread dispatcher's queue,
// and the facade (its wrappers, the ad manager, the scripts' table and callbacks). Created
// after the engine's owner and destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace platform {

class PlatformRuntime {
public:
    PlatformRuntime();
    ~PlatformRuntime();
    PlatformRuntime(const PlatformRuntime&) = delete;
    PlatformRuntime& operator=(const PlatformRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace platform
