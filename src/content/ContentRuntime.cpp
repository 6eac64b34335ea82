#include "content/ContentRuntime.h"

#include "content/ContentParts.h"
#include "content/batch/DownloadRequestBatch.h"
#include "content/download/Downloader.h"

namespace content {

// Parts are destroyed in the reverse of this order. The registries that hold requests go
// first, newest layer first (version checks and initialization, scenes, assets, bundles,
// downloads); what a request reaches while it is released comes before them and outlives
// them: the scheduler and the recycle bin, the pools, the settings. Each part is emptied
// before its old contents are destroyed (see engine/core/Owned.h), so a download that
// leaves the downloader's queue as it dies finds an empty downloader, not a dead one.
ContentRuntime::ContentRuntime() {
    parts_.add(parts::assets());
    parts_.add(parts::launcherParam());
    parts_.add(parts::transferLimits());
    parts_.add(parts::publisherTrust());

    parts_.add(parts::actionRequestPool());
    parts_.add(parts::bundleRequestPool());
    parts_.add(parts::dependenciesPool());
    parts_.add(parts::autoReleaseCachPool());
    parts_.add(parts::assetRequestPool());
    parts_.add(parts::instantiateRequestPool());
    parts_.add(parts::labelRequestPool());
    parts_.add(parts::sceneRequestPool());
    parts_.add(parts::sceneUnloadPool());
    parts_.add(parts::downloadRequestPool());
    parts_.add(parts::downloadBatchPool());

    parts_.add(parts::recycleBin());
    parts_.add(parts::scheduler());

    parts_.add(parts::downloadContents());
    parts_.add(parts::downloader());
    parts_.add(parts::downloadBatches());
    // The downloader advances and cancels the batches without depending on them.
    Downloader::setBatchHooks(&DownloadRequestBatch::updateAll, &DownloadRequestBatch::cancelAll);

    parts_.add(parts::bundleRequests());
    parts_.add(parts::dependencies());
    parts_.add(parts::autoReleaseCaches());
    parts_.add(parts::assetReferences());
    parts_.add(parts::assetRequests());
    parts_.add(parts::labelRequests());
    parts_.add(parts::sceneRequests());
    parts_.add(parts::sceneUnloads());

    parts_.add(parts::initialize());
    parts_.add(parts::versionChecks());
}

ContentRuntime::~ContentRuntime() = default;

}  // namespace content
