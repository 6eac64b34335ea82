/*
 * Gives static access to the one set of scene-wide render values, which lives in the current
 * RenderState and not in this class. Getters and setters go through values(), and the setters
 * store what they are given without range checks or side effects on other settings. Ownership
 * differs between the object settings: skybox and light probes are held by shared pointer, the sun
 * by weak pointer.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderState.h"

namespace engine {
namespace {
// Fetches the current state on every call. Do not cache the reference, or later reads could miss a
// change of current state.
RenderSettingsValues& values() { return RenderState::current().settings; }
}  // namespace

bool RenderSettings::fog() { return values().fog; }
void RenderSettings::setFog(bool on) { values().fog = on; }
FogMode RenderSettings::fogMode() { return values().fogMode; }
void RenderSettings::setFogMode(FogMode value) { values().fogMode = value; }
Color RenderSettings::fogColor() { return values().fogColor; }
void RenderSettings::setFogColor(const Color& value) { values().fogColor = value; }
float RenderSettings::fogDensity() { return values().fogDensity; }
void RenderSettings::setFogDensity(float value) { values().fogDensity = value; }
float RenderSettings::fogStartDistance() { return values().fogStartDistance; }
void RenderSettings::setFogStartDistance(float value) { values().fogStartDistance = value; }
float RenderSettings::fogEndDistance() { return values().fogEndDistance; }
void RenderSettings::setFogEndDistance(float value) { values().fogEndDistance = value; }
AmbientMode RenderSettings::ambientMode() { return values().ambientMode; }
void RenderSettings::setAmbientMode(AmbientMode value) { values().ambientMode = value; }
Color RenderSettings::ambientSkyColor() { return values().ambientSkyColor; }
void RenderSettings::setAmbientSkyColor(const Color& value) { values().ambientSkyColor = value; }
Color RenderSettings::ambientEquatorColor() { return values().ambientEquatorColor; }
void RenderSettings::setAmbientEquatorColor(const Color& value) { values().ambientEquatorColor = value; }
Color RenderSettings::ambientGroundColor() { return values().ambientGroundColor; }
void RenderSettings::setAmbientGroundColor(const Color& value) { values().ambientGroundColor = value; }
float RenderSettings::ambientIntensity() { return values().ambientIntensity; }
void RenderSettings::setAmbientIntensity(float value) { values().ambientIntensity = value; }
Color RenderSettings::subtractiveShadowColor() { return values().subtractiveShadowColor; }
void RenderSettings::setSubtractiveShadowColor(const Color& value) { values().subtractiveShadowColor = value; }

std::shared_ptr<Material> RenderSettings::skybox() { return values().skybox; }
// Takes the pointer by value and moves it in, so the settings share ownership of the material.
// Null clears the skybox.
void RenderSettings::setSkybox(std::shared_ptr<Material> material) { values().skybox = std::move(material); }

std::shared_ptr<Light> RenderSettings::sun() {
    // Locking can fail because the settings do not keep the light alive. A light can also be
    // destroyed in the engine's sense while another shared pointer still holds its memory, hence
    // the second test.
    auto light = values().sun.lock();
    return light && !light->isDestroyed() ? light : nullptr;
}
// Stores a weak reference, so whoever owns the light has to keep it alive. Passing null clears the
// sun.
void RenderSettings::setSun(const std::shared_ptr<Light>& light) { values().sun = light; }

std::shared_ptr<LightProbes> RenderSettings::lightProbes() { return values().lightProbes; }
void RenderSettings::setLightProbes(std::shared_ptr<LightProbes> probes) { values().lightProbes = std::move(probes); }

}  // namespace engine
