#pragma once
// Loaded objects that outlive their request because other loaded assets (or labels) still
// reference their address: what the shared bundle of a packed game keeps open. Unpacked,
// no bundle closes when the last referencing asset goes, so this pass does it instead:
// once per frame, after the recycle bin, every kept object whose address has no count left
// (AssetReferences) is let go — a template destroyed, as its bundle would take it, any
// other asset queued for the bin's unloading. Main thread only.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/bundle/Asset.h"
#include "host/single/SingletonComponent.h"

namespace resource {

class SimulatedReferencedAssets : public host::ContentSingletonComponent<SimulatedReferencedAssets> {
public:
    static constexpr const char* kTypeName = "SimulatedReferencedAssets";
    const char* typeName() const override { return kTypeName; }

    // Keeps `asset`, loaded from `address`, until the address's count is 0.
    static void keep(const std::string& address, std::shared_ptr<engine::Asset> asset);
    static size_t keptCount();

    // One frame's pass; the component runs it once per frame.
    static void runFrame();

protected:
    void lateUpdate() override { runFrame(); }
};

}  // namespace resource
