/*
 * Runs effects between two buffers that trade places, so the final result always lands in the
 * caller's `image`.
 */
#include "engine/effects/FullScreenEffect.h"

#include "engine/core/GameObject.h"

namespace engine {

bool FullScreenEffects::apply(GameObject& cameraObject, FrameImage& image) {
    bool any = false;
    FrameImage out;
    for (const auto& component : cameraObject.components()) {
        auto* effect = dynamic_cast<FullScreenEffect*>(component.get());
        if (!effect || !effect->isActiveAndEnabled()) continue;
        out.width = image.width;
        out.height = image.height;
        out.pixels.assign(image.pixels.size(), Color());
        effect->onRenderImage(image, out);
        // `out` now holds the old input; the assign above clears it for the next effect.
        std::swap(image, out);
        any = true;
    }
    return any;
}

}  // namespace engine
