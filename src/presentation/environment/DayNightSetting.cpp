/*
 * Applies one lighting set-up to the global render settings and fades its sky objects.
 * ChangeSetting writes the values at once, taking sun colour and intensity from the light that
 * resolveReferences found by path. ChangeAlpha sorts the children by name into skies, directional
 * lights and the rest, then runs a tween on the sky materials' alpha. The tween callbacks share
 * the list of collected skies, and fade_ holds the latest tween so that the next fade can stop it.
 */
#include "presentation/environment/DayNightSetting.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/tween/Tweens.h"
#include "presentation/environment/ObjectPath.h"

namespace environment {
namespace {

// A sky's material with the colour it had when the fade was requested; that colour's alpha is the
// fade's upper limit.
struct SkyMaterial {
    std::shared_ptr<engine::Material> material;
    engine::Color collected;
};

// Matches "sky" anywhere and in any case, so "SkyDome" and "night_sky" both count. The unsigned
// char parameter matters: std::tolower is undefined for negative values, which bytes of non-ASCII
// names can give where char is signed.
bool isSky(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("sky") != std::string::npos;
}

void setAlpha(engine::Material& material, float alpha) {
    engine::Color c = material.color();
    c.a = alpha;
    material.setColor("_Color", c);
}

}  // namespace

// Copies the light paths but not the resolved lights, so the copy looks them up from its own
// transform. A running fade stays with the original.
std::shared_ptr<engine::Component> DayNightSetting::clone() const {
    auto copy = std::make_shared<DayNightSetting>();
    copy->setEnabled(enabled());
    copy->dayNight = dayNight;
    copy->skyboxColor = skyboxColor;
    copy->shadowColor = shadowColor;
    copy->ambientColor = ambientColor;
    copy->fogColor = fogColor;
    copy->fogMode = fogMode;
    copy->fogStart = fogStart;
    copy->fogEnd = fogEnd;
    copy->preview = preview;
    copy->sunSourcePath = sunSourcePath;
    copy->viceLightPath = viceLightPath;
    return copy;
}

// Fills a light only while it is null, so one assigned directly is kept and repeated calls are
// harmless.
void DayNightSetting::resolveReferences() {
    if (!sunSource && !sunSourcePath.empty()) sunSource = resolveComponent<engine::Light>(transform(), sunSourcePath);
    if (!viceLight && !viceLightPath.empty()) viceLight = resolveComponent<engine::Light>(transform(), viceLightPath);
}

void DayNightSetting::ChangeSetting() {
    switch (dayNight) {
        // Dusk uses the day value 0. NONE leaves the global as the previous set-up wrote it.
        case DayNight::Day: engine::Shader::setGlobalFloat("NIGHT_LERP", 0); break;
        case DayNight::Night: engine::Shader::setGlobalFloat("NIGHT_LERP", 1); break;
        case DayNight::Dusk: engine::Shader::setGlobalFloat("NIGHT_LERP", 0); break;
        case DayNight::NONE: break;
    }
    if (auto skybox = engine::RenderSettings::skybox())
        skybox->setColor("_Color", skyboxColor);
    else
        engine::Log::error("没有设置天空盒");
    if (auto sun = engine::RenderSettings::sun()) {
        // Without a live source light the scene's sun keeps its colour and intensity, yet the
        // shadow colour is still applied.
        if (sunSource && !sunSource->isDestroyed()) {
            sun->color = sunSource->color;
            sun->intensity = sunSource->intensity;
        }
        engine::RenderSettings::setSubtractiveShadowColor(shadowColor);
    } else {
        engine::Log::error("没有设置光源");
    }
    if (!engine::RenderSettings::fog()) {
        engine::Log::error("雾效没有启动");
        return;
    }
    engine::RenderSettings::setAmbientSkyColor(ambientColor);
    engine::RenderSettings::setFogColor(fogColor);
    engine::RenderSettings::setFogMode(fogMode);
    engine::RenderSettings::setFogStartDistance(fogStart);
    engine::RenderSettings::setFogEndDistance(fogEnd);
}

void DayNightSetting::ChangeAlpha(int32_t d_n, float time) {
    auto object = gameObject();
    if (!object) return;
    bool fadingIn = d_n == static_cast<int32_t>(dayNight);
    // Shared ownership, because the tween callbacks use the list after this function has returned.
    auto skies = std::make_shared<std::vector<SkyMaterial>>();
    for (engine::Transform* child : transform()->children()) {
        auto childObject = child->gameObject();
        const std::string& name = childObject->name();
        if (isSky(name)) {
            auto renderer = childObject->getComponent<engine::MeshRenderer>();
            auto material = renderer ? renderer->material() : nullptr;
            if (material) skies->push_back({material, material->color()});
        } else if (name.find("Directional") != std::string::npos) {
            // Goes off in both directions, fading in or out; the scene's sun is handled by
            // ChangeSetting.
            childObject->setActive(false);
        } else {
            childObject->setActive(fadingIn);
        }
    }
    // With no sky to fade, the whole object switches at once and `time` is ignored.
    if (skies->empty()) {
        object->setActive(fadingIn);
        return;
    }
    // The previous fade may drive the same materials, so it has to stop before a new one writes to
    // them.
    if (fade_) fade_->kill();
    if (fadingIn) {
        // Alpha goes to 0 before the object is activated, so the sky does not show at full
        // strength first.
        for (auto& sky : *skies) setAlpha(*sky.material, 0);
        object->setActive(true);
        // Each sky stops at its own alpha: one collected at 0.6 follows the value up to 0.6 and
        // ignores the rest of the way to 1.
        fade_ = engine::Tweens::fromTo<float>(0.0f, 1.0f, time, [skies](float value) {
            for (auto& sky : *skies)
                if (sky.collected.a >= value) setAlpha(*sky.material, value);
        });
    } else {
        // The mirror case: a sky collected at 0.6 stays put while the value falls from 1 to 0.6,
        // then follows it down to 0.
        fade_ = engine::Tweens::fromTo<float>(1.0f, 0.0f, time, [skies](float value) {
            for (auto& sky : *skies)
                if (sky.collected.a > value) setAlpha(*sky.material, value);
        });
        // A weak reference, so the stored callback does not keep the object alive. On completion
        // the collected colours are put back before the object is hidden, so the next fade-in
        // finds the skies' alpha at its limit again and not at 0.
        std::weak_ptr<engine::GameObject> weakObject = object;
        fade_->onComplete([skies, weakObject] {
            for (auto& sky : *skies) sky.material->setColor("_Color", sky.collected);
            if (auto o = weakObject.lock(); o && !o->isDestroyed()) o->setActive(false);
        });
    }
    fade_->setEase(engine::Ease::Linear);
    engine::Tweens::watch(fade_, shared_from_this());
}

}  // namespace environment
