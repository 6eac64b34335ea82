/*
 * Swaps a water surface for a simpler object, found by an authored path. Clones carry the path,
 * not the object found.
 */
#include "presentation/environment/Water.h"

#include "engine/render/Renderer.h"
#include "presentation/environment/ObjectPath.h"

namespace environment {

std::shared_ptr<engine::Component> Water::clone() const {
    auto copy = std::make_shared<Water>();
    copy->setEnabled(enabled());
    copy->simpleWaterPath = simpleWaterPath;
    return copy;
}

void Water::awake() {
    if (!simpleWater) simpleWater = resolveObject(transform(), simpleWaterPath);
}

void Water::fallBackToSimple() {
    // The swap may be asked for before this component wakes; an object already found is kept.
    awake();
    if (auto renderer = getComponent<engine::Renderer>()) renderer->setEnabled(false);
    setEnabled(false);
    if (simpleWater && !simpleWater->isDestroyed()) simpleWater->setActive(true);
}

}  // namespace environment
