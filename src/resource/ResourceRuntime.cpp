#include "resource/ResourceRuntime.h"

#include "resource/ResourceParts.h"

namespace resource {

// Destroyed in the reverse order: the loader's tasks go first (they hold requests and
// handles), then the kept simulated assets, the watched signs and the shader cache.
ResourceRuntime::ResourceRuntime() {
    parts_.add(parts::updateSettings());
    parts_.add(parts::shaders());
    parts_.add(parts::releasePass());
    parts_.add(parts::simulatedReferences());
    parts_.add(parts::loader());
    parts_.add(parts::uiPackages());
}

ResourceRuntime::~ResourceRuntime() = default;

}  // namespace resource
