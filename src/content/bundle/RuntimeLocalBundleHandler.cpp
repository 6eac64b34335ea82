/*
 * Passes the stored path to the request, whose loadAssetBundle call does the opening.
 */
#include "content/bundle/RuntimeLocalBundleHandler.h"

#include "content/bundle/BundleRequest.h"

namespace content {

void RuntimeLocalBundleHandler::onStart(BundleRequest& bundleRequest) { bundleRequest.loadAssetBundle(path); }

}  // namespace content
