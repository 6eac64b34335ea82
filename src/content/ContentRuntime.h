#pragma once
// The owner of the content system's state: settings, launcher parameters, transfer limits
// and publisher keys, the request pools, the recycle bin and the scheduler, the downloader with its
// contents and batches, the bundle, asset, label and scene request registries, the
// initialization and the version checks. Created after the engine's owner and destroyed
// before it; one at a time. A new one starts from the system's start-up state (the settings
// are made on first use, from the paths the device has set by then).
#include "engine/core/Owned.h"

namespace content {

class ContentRuntime {
public:
    ContentRuntime();
    ~ContentRuntime();
    ContentRuntime(const ContentRuntime&) = delete;
    ContentRuntime& operator=(const ContentRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace content
