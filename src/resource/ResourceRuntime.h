#pragma once
// The owner of the resource front-end's state: the update settings, the shader cache, the
// release pass's watched signs, the assets simulation mode keeps, and the asset loader's
// tasks. Created after the content system's owner and destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace resource {

class ResourceRuntime {
public:
    ResourceRuntime();
    ~ResourceRuntime();
    ResourceRuntime(const ResourceRuntime&) = delete;
    ResourceRuntime& operator=(const ResourceRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace resource
