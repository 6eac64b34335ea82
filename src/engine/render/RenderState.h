/*
 * Gathers the values that render code shares: registered shaders, global shader values, live
 * cameras, scene settings and debug rays. Shader's static functions read and write the three maps
 * through current(), so those values last as long as this state does.
 */
#pragma once
// Internal to render/: the engine's render state, one part of engine::EngineRuntime.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"

namespace engine {

class Camera;

struct RenderSettingsValues {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    float ambientIntensity = 1;
    Color subtractiveShadowColor{0.42f, 0.478f, 0.627f, 1.0f};
    std::shared_ptr<Material> skybox;
    // Weak, so the settings don't keep the light alive; lock it and test the result before each
    // use.
    std::weak_ptr<Light> sun;
    std::shared_ptr<LightProbes> lightProbes;
};

struct RenderState {
    // std::less<> lets find take a string_view, so a look-up builds no temporary std::string.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    std::map<std::string, glm::vec4, std::less<>> globalVectors;
    std::map<std::string, float, std::less<>> globalFloats;
    std::vector<Camera*> cameras;  // enabled, live: removed in onDisable
    RenderSettingsValues settings;
    std::vector<DebugRay> debugRays;

    static RenderState& current();
    static RenderState* find();
};

}  // namespace engine
