/*
 * Copies a component's public values into one material of the object's renderer. At start, init
 * finds the renderer, measures the mesh, draws a per-object random number and picks a slot;
 * updateParam then reads the material's values once and pushes every field back. After that a
 * caller changes a field and calls its setter, or updateParam for all of them. All writes go
 * through slotMaterial, so without a usable slot they do nothing.
 */
#include "presentation/environment/BlenderParam.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Shader.h"

namespace environment {
namespace {
// One generator for all components, seeded on the first call; successive draws give the objects
// different numbers.
std::minstd_rand& randomSource() {
    static std::minstd_rand source{std::random_device{}()};
    return source;
}
}  // namespace

// _objectRandom and _israndom are left out, so the copy draws its own number in init. isRed is
// copied: a copy of a component that has already read its material keeps the copied values instead
// of reading again.
std::shared_ptr<engine::Component> BlenderParam::clone() const {
    auto copy = std::make_shared<BlenderParam>();
    copy->setEnabled(enabled());
    copy->_meshSize = _meshSize;
    copy->baseTexture = baseTexture;
    copy->baseColor = baseColor;
    copy->randomColor = randomColor;
    copy->specularColor = specularColor;
    copy->gradientEdge = gradientEdge;
    copy->gradientBottom = gradientBottom;
    copy->transparent = transparent;
    copy->random = random;
    copy->emission = emission;
    copy->materialIndex = materialIndex;
    copy->isRed = isRed;
    copy->renderType = renderType;
    return copy;
}

void BlenderParam::start() {
    init();
    updateParam();
}

void BlenderParam::init() {
    auto object = gameObject();
    if (!object) return;
    renderer_ = object->getComponent<engine::Renderer>();
    materialLength = renderer_ ? static_cast<int32_t>(renderer_->sharedMaterials().size()) : 0;
    // Counts at least one slot, so the search below can still settle on slot 0 when there is no
    // renderer or material.
    if (materialLength == 0) materialLength = 1;
    meshFilter_ = object->getComponent<engine::MeshFilter>();
    // The mesh's height replaces the authored _meshSize; without a mesh the authored value stays.
    if (meshFilter_ && meshFilter_->sharedMesh) _meshSize = meshFilter_->sharedMesh->bounds().size().y;
    // Drawn once per component, so calling init again keeps the object's number.
    if (!_israndom) {
        _objectRandom = std::uniform_real_distribution<float>(0, 1)(randomSource());
        _israndom = true;
    }
    // The smallest slot no other parameter component of this object holds now.
    std::vector<int32_t> held;
    // Components that have not started yet count too, with the index they hold at this moment.
    // With three slots and the others holding 0 and 2, this one takes 1, whatever index it was
    // authored with. If every slot is held, the loop ends without a choice and materialIndex keeps
    // its value.
    for (const auto& other : object->getComponents<BlenderParam>())
        if (other.get() != this) held.push_back(other->materialIndex);
    for (int32_t slot = 0; slot < materialLength; ++slot)
        if (std::find(held.begin(), held.end(), slot) == held.end()) {
            materialIndex = slot;
            break;
        }
}

// Checks the slot against the renderer's present material list, not materialLength, which dates
// from init and may be out of step with it.
std::shared_ptr<engine::Material> BlenderParam::slotMaterial() const {
    if (!renderer_ || renderer_->isDestroyed()) return nullptr;
    const auto& materials = renderer_->sharedMaterials();
    if (materialIndex < 0 || materialIndex >= static_cast<int32_t>(materials.size())) return nullptr;
    return materials[materialIndex];
}

void BlenderParam::readMaterial(const engine::Material& material) {
    baseTexture = material.texture("_BaseTexture");
    baseColor = material.color("_BaseColor");
    randomColor = material.color("_RandomColor");
    specularColor = material.color("_SpecularColor");
    gradientEdge = material.floatValue("_GradientEdge");
    gradientBottom = material.floatValue("_GradientBottom");
    transparent = material.floatValue("_Transparent");
    random = material.floatValue("_Random");
    emission = material.floatValue("_Emission");
}

void BlenderParam::updateParam() {
    // Wraps an index past the end: 5 with three slots becomes 2. A negative index is not wrapped,
    // and slotMaterial answers it with null.
    if (materialLength > 0 && materialIndex >= materialLength) materialIndex %= materialLength;
    auto material = slotMaterial();
    if (!material) return;
    // The first read overwrites all nine fields that readMaterial fills. It must precede the
    // setters, which would otherwise write the component's defaults over the material's values.
    // With isRed already true, the component's own values win.
    if (!isRed) {
        readMaterial(*material);
        isRed = true;
    }
    setMeshSize();
    setObjectRandom();
    setBaseTexture();
    setBaseColor();
    setRandomColor();
    setSpecularColor();
    setGradientEdge();
    setGradientBottom();
    setTransparent();
    setRandom();
    setEmission();
}

// Generates a setter that looks the material up again on each call and does nothing when there is
// none. Commas inside the statement's own parentheses do not split the macro argument.
#define BLENDER_SET(function, statement)          \
    void BlenderParam::function() {               \
        if (auto material = slotMaterial()) {     \
            statement;                            \
        }                                         \
    }

BLENDER_SET(setMeshSize, material->setFloat("_MeshSize", _meshSize))
BLENDER_SET(setObjectRandom, material->setFloat("_ObjectRandom", _objectRandom))
BLENDER_SET(setBaseColor, material->setColor("_BaseColor", baseColor))
BLENDER_SET(setRandomColor, material->setColor("_RandomColor", randomColor))
BLENDER_SET(setSpecularColor, material->setColor("_SpecularColor", specularColor))
BLENDER_SET(setGradientEdge, material->setFloat("_GradientEdge", gradientEdge))
BLENDER_SET(setGradientBottom, material->setFloat("_GradientBottom", gradientBottom))
BLENDER_SET(setTransparent, material->setFloat("_Transparent", transparent))
BLENDER_SET(setRandom, material->setFloat("_Random", random))
BLENDER_SET(setEmission, material->setFloat("_Emission", emission))
#undef BLENDER_SET

void BlenderParam::setBaseTexture() {
    auto material = slotMaterial();
    if (!material) return;
    material->setTexture("_BaseTexture", baseTexture);
    // The keyword follows the texture, so clearing baseTexture and calling this setter also
    // switches the shader's texture variant off.
    if (baseTexture)
        material->enableKeyword("_USE_TEXTURE_ON");
    else
        material->disableKeyword("_USE_TEXTURE_ON");
}

void BlenderParam::changeShader() {
    auto material = slotMaterial();
    if (!material) return;
    const char* target = renderType == RenderType::Transparent ? "custom/blender/transparent" : "custom/blender/opaque";
    // The name comparison skips the switch and the full rewrite when the slot already uses the
    // wanted shader. After a real switch, updateParam gives the new shader every value.
    if (material->shaderName() == target) return;
    material->setShader(engine::Shader::find(target));
    updateParam();
}

}  // namespace environment
