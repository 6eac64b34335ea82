/*
 * Carries a level's authored render values and pushes them into the engine-wide RenderSettings in
 * one pass. Cloning copies the stored values and touches nothing global; the global state changes
 * when apply runs, which awake triggers. Fog, sky ambient and shadow colour are overwritten
 * unconditionally, while skybox and sun are replaced if their strings are non-empty.
 */
#include "engine/render/LevelRenderSettings.h"

#include "engine/rig/ObjectPath.h"

namespace engine {

// Copies field by field, so a setting added to the class needs its own line here or clones fall
// back to the default.
std::shared_ptr<Component> LevelRenderSettings::clone() const {
    auto copy = std::make_shared<LevelRenderSettings>();
    copy->fog = fog;
    copy->fogMode = fogMode;
    copy->fogColor = fogColor;
    copy->fogDensity = fogDensity;
    copy->fogStartDistance = fogStartDistance;
    copy->fogEndDistance = fogEndDistance;
    copy->ambientSkyColor = ambientSkyColor;
    copy->subtractiveShadowColor = subtractiveShadowColor;
    copy->skyboxShader = skyboxShader;
    copy->skyboxColor = skyboxColor;
    copy->sunPath = sunPath;
    return copy;
}

void LevelRenderSettings::apply() {
    RenderSettings::setFog(fog);
    RenderSettings::setFogMode(fogMode);
    RenderSettings::setFogColor(fogColor);
    RenderSettings::setFogDensity(fogDensity);
    RenderSettings::setFogStartDistance(fogStartDistance);
    RenderSettings::setFogEndDistance(fogEndDistance);
    RenderSettings::setAmbientSkyColor(ambientSkyColor);
    RenderSettings::setSubtractiveShadowColor(subtractiveShadowColor);
    // A new material is built on every call, so later edits to it do not reach another level's
    // skybox.
    if (!skyboxShader.empty()) {
        auto skybox = std::make_shared<Material>(Shader::findOrAdd(skyboxShader), "Skybox");
        skybox->setColor("_Color", skyboxColor);
        RenderSettings::setSkybox(skybox);
    }
    // The path is resolved from this component's own transform. Once a path is given the setter
    // runs whatever the lookup returns, so a null result replaces the earlier sun.
    if (!sunPath.empty()) RenderSettings::setSun(resolveComponentPath<Light>(transform(), sunPath));
}

}  // namespace engine
