#pragma once
// Opens a bundle file that is already on the device (package or download directory). The
// request completes during its start.
#include <string>
#include <utility>

#include "content/bundle/IBundleHandler.h"

namespace content {

class RuntimeLocalBundleHandler final : public IBundleHandler {
public:
    explicit RuntimeLocalBundleHandler(std::string path) : path(std::move(path)) {}

    std::string path;  // the bundle file's full path

    void onStart(BundleRequest& bundleRequest) override;
    void onUpdate(BundleRequest&) override {}
    void dispose(BundleRequest&) override {}
    void onWaitForCompletion(BundleRequest&) override {}
};

}  // namespace content
