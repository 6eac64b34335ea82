#pragma once
// A full-screen fade on a camera: the camera's image is shown through a material of the
// `screenFade` shader whose "_Fade" follows `fade` (1: the image as it is, 0: black).
// Without the shader the image passes unchanged.
#include <memory>
#include <string>

#include "engine/effects/EffectMaterial.h"
#include "engine/effects/FullScreenEffect.h"

namespace presentation {

class ScreenFade final : public engine::FullScreenEffect {
public:
    static constexpr const char* kTypeName = "ScreenFade";
    const char* typeName() const override { return kTypeName; }

    std::string screenFade;  // the shader's name; empty: none
    std::shared_ptr<engine::EffectMaterial> _material;
    float fade = 1;

    void onRenderImage(const engine::FrameImage& source, engine::FrameImage& destination) override;
    std::shared_ptr<engine::Component> clone() const override;

protected:
    void start() override;
    void update() override;
};

}  // namespace presentation
