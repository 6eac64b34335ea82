#pragma once
// Drives a particle system by hand: each frame it advances the system (with its children,
// without restarting) by the frame's delta, scaled time when `b` is set and unscaled time
// otherwise, times `speed`. Used to keep effects running while the game's time is slowed
// or stopped.
#include <memory>

#include "engine/core/Component.h"
#include "engine/effects/ParticleSystem.h"

namespace presentation {

class ParticleSystemComonent final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ParticleSystemComonent";
    const char* typeName() const override { return kTypeName; }

    std::weak_ptr<engine::ParticleSystem> _particleSystem;
    bool b = false;
    float speed = 1;

    void init(const std::shared_ptr<engine::ParticleSystem>& particleSystem, bool scaled, float playSpeed) {
        _particleSystem = particleSystem;
        b = scaled;
        speed = playSpeed;
    }

protected:
    void update() override;
};

}  // namespace presentation
