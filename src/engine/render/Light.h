#pragma once
// A light: its kind, colour, intensity, range, spot angle and shadow mode. The render
// settings' sun is a light; the day and night set-ups copy colour and intensity between them.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
public:
    const char* typeName() const override { return "Light"; }
    std::shared_ptr<Component> clone() const override;

    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    int32_t cullingMask = -1;
};

}  // namespace engine
