#pragma once
// Back to start-up state, for tests: every scene, object, queued destruction, system and
// routine goes (without lifecycle callbacks), and Time, Application, Screen and the layer
// names return to their start-up values. Subsystems with global state of their own add a
// hook that runs on every reset, before the engine's own state is cleared.
#include <functional>

namespace engine {

void resetForTests();
// Registers a hook for every later resetForTests(); hooks run in the order added.
void addResetHook(std::function<void()> hook);

}  // namespace engine
