#pragma once
// The owner of the engine layer's state: application facts, clock, player loop, scenes and
// objects, routines, input, web requests, bundles, UI toolkit, audio, tweens, navigation mesh.
// While it lives the engine's static functions work on its state; destroying it drops
// every scene, object, routine and request without lifecycle callbacks, and a new one
// starts from the defaults. One at a time; the host session (and each test fixture)
// creates it before the owners of the layers above and destroys it after them.
#include "engine/core/Owned.h"

namespace engine {

class EngineRuntime {
public:
    EngineRuntime();
    ~EngineRuntime();
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

private:
    OwnedParts parts_;
};

}  // namespace engine
