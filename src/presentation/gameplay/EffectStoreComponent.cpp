/*
 * Picks one particle renderer when enabled, then rewrites its colour's alpha from the counter m_a
 * on each update. HideEffect only flips m_status, so a fade-out starts from whatever count was
 * reached.
 */
#include "presentation/gameplay/EffectStoreComponent.h"

#include "engine/core/GameObject.h"

namespace presentation {

void EffectStoreComponent::onEnable() {
    if (m_renderer.expired()) {
        // Starting at the parent brings siblings into the search; a root object searches from
        // itself.
        engine::Transform* parent = transform()->parent() ? transform()->parent() : transform();
        for (const auto& renderer : parent->gameObject()->getComponentsInChildren<engine::ParticleSystemRenderer>(false)) {
            const auto& shared = renderer->sharedMaterial();
            if (renderer->gameObject()->name() != "effect_35_1" || !shared || !shared->colors.count("_Color")) continue;
            m_renderer = renderer;
            engine::Color c = shared->getColor("_Color");
            m_color = {c.r, c.g, c.b, c.a};
            renderer->material().setColor("_Color", {c.r, c.g, c.b, 0.0f});
            break;
        }
    }
    m_a = 0;
    m_status = 1;
}

void EffectStoreComponent::update() {
    auto renderer = m_renderer.lock();
    if (!renderer || renderer->isDestroyed()) return;
    if (m_status == 1) {
        // The test comes before the step, so a count of 180 still passes and the counter ends at
        // 181.
        if (m_a > 180) return;
        ++m_a;
    } else if (m_status == 2) {
        if (m_a <= 0) return;
        --m_a;
    }
    renderer->material().setColor("_Color", {m_color.r, m_color.g, m_color.b, m_a / 255.0f});
}

}  // namespace presentation
