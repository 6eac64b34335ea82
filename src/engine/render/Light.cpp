/*
 * Duplicates a light by building a default one and copying its enabled state and settings across,
 * so a new field needs a line here.
 */
#include "engine/render/Light.h"

namespace engine {

std::shared_ptr<Component> Light::clone() const {
    auto copy = std::make_shared<Light>();
    copy->setEnabled(enabled());
    copy->type = type;
    copy->color = color;
    copy->intensity = intensity;
    copy->range = range;
    copy->spotAngle = spotAngle;
    copy->shadows = shadows;
    copy->shadowStrength = shadowStrength;
    copy->cullingMask = cullingMask;
    return copy;
}

}  // namespace engine
