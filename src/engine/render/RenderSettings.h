#pragma once
// The scene-wide render settings: fog, ambient light, the skybox material, the sun and the
// subtractive shadow colour, and the baked light-probe data the loaded level supplies.
// One set for the engine (a part of engine::EngineRuntime); main thread only.
#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

// Baked light probes: positions and nine RGB spherical-harmonics coefficients each.
class LightProbes : public Object {
public:
    const char* typeName() const override { return "LightProbes"; }
    std::vector<glm::vec3> positions;
    std::vector<std::array<glm::vec3, 9>> coefficients;
    int32_t count() const { return static_cast<int32_t>(positions.size()); }
};

class RenderSettings {
public:
    static bool fog();
    static void setFog(bool on);
    static FogMode fogMode();
    static void setFogMode(FogMode mode);
    static Color fogColor();
    static void setFogColor(const Color& color);
    static float fogDensity();
    static void setFogDensity(float density);
    static float fogStartDistance();
    static void setFogStartDistance(float distance);
    static float fogEndDistance();
    static void setFogEndDistance(float distance);

    static AmbientMode ambientMode();
    static void setAmbientMode(AmbientMode mode);
    // The ambient sky colour (the flat ambient light is the same value, as in the engine).
    static Color ambientSkyColor();
    static void setAmbientSkyColor(const Color& color);
    static Color ambientEquatorColor();
    static void setAmbientEquatorColor(const Color& color);
    static Color ambientGroundColor();
    static void setAmbientGroundColor(const Color& color);
    static float ambientIntensity();
    static void setAmbientIntensity(float intensity);
    static Color subtractiveShadowColor();
    static void setSubtractiveShadowColor(const Color& color);

    static std::shared_ptr<Material> skybox();
    static void setSkybox(std::shared_ptr<Material> material);
    // The sun; null when none is set or its light is destroyed.
    static std::shared_ptr<Light> sun();
    static void setSun(const std::shared_ptr<Light>& light);

    static std::shared_ptr<LightProbes> lightProbes();
    static void setLightProbes(std::shared_ptr<LightProbes> probes);
};

}  // namespace engine
