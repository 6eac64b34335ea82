#pragma once
// Fades a marker effect in and out: when enabled it takes the first active particle
// renderer named "effect_35_1" under its parent whose material has a "_Color", and then
// steps that colour's alpha by 1/255 per rendered frame up to 181/255 (fading in), or
// down to 0 after HideEffect().
#include <memory>

#include "engine/core/Component.h"
#include "engine/effects/EffectMaterial.h"
#include "engine/math/Color.h"

namespace presentation {

class EffectStoreComponent final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "EffectStoreComponent";
    const char* typeName() const override { return kTypeName; }

    std::weak_ptr<engine::ParticleSystemRenderer> m_renderer;
    engine::Color m_color;
    int32_t m_a = 0;
    int32_t m_status = 1;  // 1 fading in, 2 fading out

    void HideEffect() { m_status = 2; }

    std::shared_ptr<engine::Component> clone() const override { return std::make_shared<EffectStoreComponent>(); }

protected:
    void onEnable() override;
    void update() override;
    void onDisable() override { m_renderer.reset(); }
};

}  // namespace presentation
