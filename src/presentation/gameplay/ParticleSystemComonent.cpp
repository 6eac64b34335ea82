/*
 * Steps a weakly held particle system on every update, and does nothing once that system is gone
 * or destroyed.
 */
#include "presentation/gameplay/ParticleSystemComonent.h"

#include "engine/time/Time.h"

namespace presentation {

void ParticleSystemComonent::update() {
    auto system = _particleSystem.lock();
    if (!system || system->isDestroyed()) return;
    double delta = b ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
    // At speed 2, a frame of 0.02 s advances the system by 0.04 s.
    system->simulate(static_cast<float>(delta) * speed, true, false);
}

}  // namespace presentation
