#pragma once
// One lighting set-up of a level (day, night or dusk): the object that holds it and its sky
// objects, and the values it gives the render settings when it is applied. ChangeAlpha
// cross-fades the set-up's sky objects in or out, for the scripts' fades between set-ups.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"

namespace environment {

enum class DayNight : int32_t { NONE = 0, Day = 1, Night = 2, Dusk = 3 };

class DayNightSetting : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "DayNightSetting";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override;

    DayNight dayNight = DayNight::NONE;
    engine::Color skyboxColor{0, 1, 0, 1};
    std::shared_ptr<engine::Light> sunSource;
    std::shared_ptr<engine::Light> viceLight;
    engine::Color shadowColor{0, 1, 0, 1};
    engine::Color ambientColor{0, 1, 0, 1};
    engine::Color fogColor{0, 1, 0, 1};
    engine::FogMode fogMode = engine::FogMode::Linear;
    float fogStart = 0;
    float fogEnd = 0;
    bool preview = false;

    // Authored paths of the two lights, from this object (ObjectPath.h).
    std::string sunSourcePath;
    std::string viceLightPath;
    // Resolves the authored paths (once the level is built; awake does it).
    void resolveReferences();

    // Gives the render settings this set-up's sky colour, sun, shadow, ambient and fog.
    void ChangeSetting();
    // Fades the sky objects in when `d_n` is this set-up, out otherwise, over `time` seconds.
    void ChangeAlpha(int32_t d_n, float time);

    // The running fade, or null.
    const std::shared_ptr<engine::Tween>& fade() const { return fade_; }

protected:
    void awake() override { resolveReferences(); }

private:
    std::shared_ptr<engine::Tween> fade_;
};

}  // namespace environment
