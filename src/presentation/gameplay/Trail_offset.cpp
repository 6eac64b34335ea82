/*
 * Turns the distance travelled between updates into a growing texture offset.
 */
#include "presentation/gameplay/Trail_offset.h"

#include "engine/core/GameObject.h"

namespace presentation {

void Trail_offset::start() {
    // Without this, the first update would count the distance from the world origin as travel.
    lowPos = transform()->position();
    if (auto renderer = getComponent<engine::EffectRendererBase>()) mat = &renderer->material();
}

void Trail_offset::update() {
    poslow = lowPos;
    lowPos = posnew = transform()->position();
    // Distance has no sign: moving 2 units out and 2 back brings offsetSize to 4, not 0.
    dis = glm::distance(poslow, posnew);
    offsetSize += dis;
    if (mat) mat->setFloat("_MainTexOffset_U", offsetSize * offset);
}

std::shared_ptr<engine::Component> Trail_offset::clone() const {
    auto copy = std::make_shared<Trail_offset>();
    copy->offset = offset;
    return copy;
}

}  // namespace presentation
