#pragma once
// How a bundle request gets its file open: read from a local directory, or downloaded
// first. A bundle request forwards its steps to the handler chosen when it was created.
namespace content {

class BundleRequest;

class IBundleHandler {
public:
    virtual ~IBundleHandler() = default;

    virtual void onStart(BundleRequest& bundleRequest) = 0;
    virtual void onUpdate(BundleRequest& bundleRequest) = 0;
    // The request is being disposed of (the bundle itself is closed by the request).
    virtual void dispose(BundleRequest& bundleRequest) = 0;
    // Finishes synchronously, blocking the main thread.
    virtual void onWaitForCompletion(BundleRequest& bundleRequest) = 0;
};

}  // namespace content
