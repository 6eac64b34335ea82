#pragma once
// Reports the end of a particle effect: at start it sets its system's stop action to
// "callback"; when the system stops, the callback handed over with Add runs once and is
// let go. Clear lets it go and restores the system's own stop action.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/effects/ParticleSystem.h"

namespace presentation {

class ParticleSystemComplete final : public engine::Behaviour, public engine::ParticleSystemStopListener {
public:
    static constexpr const char* kTypeName = "ParticleSystemComplete";
    const char* typeName() const override { return kTypeName; }

    // The scripts' function with its `self`: the binding wraps both into one call; letting
    // it go disposes both references.
    std::function<void()> actCompleteCall;
    std::weak_ptr<engine::ParticleSystem> ps;
    engine::ParticleStopAction old = engine::ParticleStopAction::None;

    void Add(std::function<void()> backCall) { actCompleteCall = std::move(backCall); }
    void Clear();
    void onParticleSystemStopped() override;

    std::shared_ptr<engine::Component> clone() const override { return std::make_shared<ParticleSystemComplete>(); }

protected:
    void start() override;
};

}  // namespace presentation
