#pragma once
// Renderers draw a mesh (MeshRenderer, with the object's MeshFilter) with one material per
// slot. `sharedMaterials` are the materials as assigned, shared with every renderer that
// uses them; `materials()` gives this renderer's own instances, each copied from its shared
// material the first time it is asked for and kept from then on (the engine's rule: asking
// for a renderer's material detaches it from the shared one).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Behaviour {
public:
    const char* typeName() const override { return "Renderer"; }

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Slot 0's shared material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own instances of every slot (see above).
    const std::vector<std::shared_ptr<Material>>& materials();
    // Slot 0's own instance, or null when there is no slot.
    std::shared_ptr<Material> material();

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    // Set by static batching (StaticBatching::combine).
    bool isPartOfStaticBatch = false;
    int32_t staticBatchIndex = -1;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
};

// The mesh an object draws; MeshRenderer and MeshCollider read it.
class MeshFilter : public Component {
public:
    const char* typeName() const override { return "MeshFilter"; }
    std::shared_ptr<Mesh> sharedMesh;
    // The mesh, made first when there is none (the engine gives a filter without one a new mesh).
    std::shared_ptr<Mesh> mesh();
    std::shared_ptr<Component> clone() const override;
};

class MeshRenderer : public Renderer {
public:
    const char* typeName() const override { return "MeshRenderer"; }
    std::shared_ptr<Component> clone() const override;
};

}  // namespace engine
