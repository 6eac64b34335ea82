/*
 * Redirects a particle system's stop action to this component at start, and runs the waiting
 * callback at most once per Add.
 */
#include "presentation/gameplay/ParticleSystemComplete.h"

#include "engine/core/GameObject.h"

namespace presentation {

void ParticleSystemComplete::start() {
    auto system = getComponent<engine::ParticleSystem>();
    if (!system) return;
    ps = system;
    old = system->stopAction;
    system->stopAction = engine::ParticleStopAction::Callback;
}

void ParticleSystemComplete::onParticleSystemStopped() {
    if (!actCompleteCall) return;
    // Emptied before the call, so a callback that calls Add leaves its new callback in place for
    // the next stop.
    auto call = std::move(actCompleteCall);
    actCompleteCall = nullptr;
    call();
}

void ParticleSystemComplete::Clear() {
    actCompleteCall = nullptr;
    if (auto system = ps.lock()) system->stopAction = old;
}

}  // namespace presentation
