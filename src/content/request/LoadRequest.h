#pragma once
// The base of the shared, reference-counted loading requests (bundles, assets, labels,
// instances, scenes). Each class keeps a registry of live requests by `path`; a second
// load of the same thing calls loadAsync() on the same request and owes one release().
//
// At the last release the request is not destroyed: it goes to the recycle bin, keeping
// its result and its place in the registry. Loaded again before the bin disposes of it,
// it is taken back and completes again with its existing result; otherwise the bin calls
// onDispose(), which returns its resources, takes it out of the registry and puts it into
// its class's pool.
#include <cstdint>
#include <string>

#include "content/request/IRecyclable.h"
#include "content/request/Request.h"

namespace content {

class LoadRequest : public Request, public IRecyclable {
public:
    const char* typeName() const override { return "LoadRequest"; }
    LoadRequest* asLoadRequest() final { return this; }

    // The address, label, bundle file or scene path the request is keyed by.
    std::string path;
    int32_t referenceCount() const { return _referenceCount; }

    // Adds a reference. The first holder sends the request to the scheduler (and takes it
    // back from the recycle bin); a later holder of a request that has already completed
    // gets a completion of its own on a later scheduler pass, never inside this call.
    void loadAsync();
    // Drops a reference; the last one hands the request to the recycle bin. Releasing more
    // often than loading logs "release {type} {path} too many times {count}." and changes
    // nothing.
    virtual void release();
    // Finishes the work synchronously (blocking the main thread), starting it if needed.
    void waitForCompletion();

    void endRecycle() override { onDispose(); }
    bool canRecycle() override { return isDone(); }
    void recycleAsync() override {}
    bool recycling() override { return false; }

protected:
    // Returns the request's resources, leaves the registry and goes back to the pool.
    virtual void onDispose() = 0;
    virtual void onWaitForCompletion() {}

private:
    int32_t _referenceCount = 0;
};

}  // namespace content
