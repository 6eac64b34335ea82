/*
 * Manages a renderer's material slots and the copying of render components. Each slot has a flag
 * in instanced_ that tells whether its material is already this renderer's own copy; assigning a
 * shared material clears the flag, and materials() copies the unflagged slots and sets it.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // Keeps both vectors the same length, which materials() relies on when it indexes them
    // together.
    instanced_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        instanced_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        instanced_[0] = false;
    }
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        // An empty slot stays null and unflagged, so a material assigned to it later is still
        // copied.
        if (instanced_[i] || !materials_[i]) continue;
        materials_[i] = Material::copyOf(*materials_[i]);
        instanced_[i] = true;
    }
    return materials_;
}

std::shared_ptr<Material> Renderer::material() {
    // Goes through materials(), so asking for slot 0 detaches all the other slots too.
    const auto& own = materials();
    return own.empty() ? nullptr : own[0];
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh) sharedMesh = std::make_shared<Mesh>();
    return sharedMesh;
}

std::shared_ptr<Component> MeshFilter::clone() const {
    auto copy = std::make_shared<MeshFilter>();
    copy->sharedMesh = sharedMesh;
    return copy;
}

std::shared_ptr<Component> MeshRenderer::clone() const {
    auto copy = std::make_shared<MeshRenderer>();
    // Slots that were already instanced hand over their instance as the copy's shared material.
    // The copy's flags start false, so its first materials() call makes separate instances. The
    // static batch fields are not carried over: the copy starts outside any batch.
    copy->setSharedMaterials(sharedMaterials());
    copy->setEnabled(enabled());
    copy->shadowCastingMode = shadowCastingMode;
    copy->receiveShadows = receiveShadows;
    return copy;
}

}  // namespace engine
