/*
 * Copies the camera's image and multiplies its colour by the "_Fade" value that update writes to
 * the material.
 */
#include "presentation/gameplay/ScreenFade.h"

namespace presentation {

void ScreenFade::start() {
    if (screenFade.empty()) return;
    _material = std::make_shared<engine::EffectMaterial>();
    _material->shader = screenFade;
}

void ScreenFade::update() {
    if (_material) _material->setFloat("_Fade", fade);
}

void ScreenFade::onRenderImage(const engine::FrameImage& source, engine::FrameImage& destination) {
    // Copying first means the early return below still delivers the unchanged image.
    destination = source;
    if (screenFade.empty() || !_material) return;
    const float f = _material->getFloat("_Fade");
    for (auto& pixel : destination.pixels) {
        // Alpha stays as it is; with a factor of 0.5, a red of 0.8 becomes 0.4.
        pixel.r *= f;
        pixel.g *= f;
        pixel.b *= f;
    }
}

// The material is not shared: the copy creates its own in start.
std::shared_ptr<engine::Component> ScreenFade::clone() const {
    auto copy = std::make_shared<ScreenFade>();
    copy->screenFade = screenFade;
    copy->fade = fade;
    return copy;
}

}  // namespace presentation
