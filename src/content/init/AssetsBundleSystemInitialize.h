#pragma once
// The content system's start-up, run by the Launcher's boot routine: the channel from the
// launcher parameters, the four per-frame components (scheduler, downloader, recycle bin,
// auto-release timer) switched on, a frame's wait, then the one initialization request,
// waited for whatever its result.
#include "engine/time/Routine.h"
#include "host/single/Singleton.h"

namespace content {

class AssetsBundleSystemInitialize : public host::ContentSingleton<AssetsBundleSystemInitialize> {
public:
    engine::Routine init();
    // Step 1 alone: the channel and the four components.
    static void enableComponents();

private:
    friend class host::ContentSingleton<AssetsBundleSystemInitialize>;
    AssetsBundleSystemInitialize() = default;
};

}  // namespace content
