#pragma once
// Per-object parameters of the level shaders "custom/blender/opaque" and
// "custom/blender/transparent", written into one material slot of the object's renderer.
// The values go into the renderer's shared material, so every renderer sharing it sees
// them. Fields not authored start from the material's own values (read the first time).
#include <cstdint>
#include <memory>
#include <random>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace environment {

class BlenderParam : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BlenderParam";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override;

    enum class RenderType : int32_t { Opaque = 0, Transparent = 1 };

    float _meshSize = 1;
    float _objectRandom = 0;
    bool _israndom = false;
    std::shared_ptr<engine::Texture> baseTexture;
    engine::Color baseColor;
    engine::Color randomColor;
    engine::Color specularColor;
    float gradientEdge = 0;
    float gradientBottom = 0;
    float transparent = 1;
    float random = 0;
    float emission = 0;
    int32_t materialIndex = 0;
    int32_t materialLength = 0;
    bool isRed = false;
    RenderType renderType = RenderType::Opaque;

    void init();
    void updateParam();
    void setMeshSize();
    void setBaseTexture();
    void setBaseColor();
    void setRandomColor();
    void setSpecularColor();
    void setGradientEdge();
    void setGradientBottom();
    void setTransparent();
    void setRandom();
    void setEmission();
    void changeShader();

protected:
    void start() override;

private:
    // The driven slot's shared material, or null.
    std::shared_ptr<engine::Material> slotMaterial() const;
    void readMaterial(const engine::Material& material);
    void setObjectRandom();

    std::shared_ptr<engine::Renderer> renderer_;
    std::shared_ptr<engine::MeshFilter> meshFilter_;
};

}  // namespace environment
