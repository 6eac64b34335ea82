#pragma once
// Internal to the content system: one function per part of its state, each defined beside
// the subsystem it belongs to. Only ContentRuntime calls them, in its documented order.
#include "engine/core/Owned.h"

namespace content::parts {

engine::OwnedPart assets();
engine::OwnedPart launcherParam();
engine::OwnedPart transferLimits();
engine::OwnedPart publisherTrust();

engine::OwnedPart actionRequestPool();
engine::OwnedPart bundleRequestPool();
engine::OwnedPart dependenciesPool();
engine::OwnedPart autoReleaseCachPool();
engine::OwnedPart assetRequestPool();
engine::OwnedPart instantiateRequestPool();
engine::OwnedPart labelRequestPool();
engine::OwnedPart sceneRequestPool();
engine::OwnedPart sceneUnloadPool();
engine::OwnedPart downloadRequestPool();
engine::OwnedPart downloadBatchPool();

engine::OwnedPart recycleBin();
engine::OwnedPart scheduler();

engine::OwnedPart downloadContents();
engine::OwnedPart downloader();
engine::OwnedPart downloadBatches();

engine::OwnedPart bundleRequests();
engine::OwnedPart dependencies();
engine::OwnedPart autoReleaseCaches();
engine::OwnedPart assetReferences();
engine::OwnedPart assetRequests();
engine::OwnedPart labelRequests();
engine::OwnedPart sceneRequests();
engine::OwnedPart sceneUnloads();

engine::OwnedPart initialize();
engine::OwnedPart versionChecks();

}  // namespace content::parts
