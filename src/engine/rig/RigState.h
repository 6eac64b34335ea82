#pragma once
// Internal to rig/: the enabled virtual cameras (one part of engine::EngineRuntime).
#include <cstdint>
#include <vector>

namespace engine {

class VirtualCamera;

struct RigState {
    std::vector<VirtualCamera*> cameras;  // enabled ones, removed in onDisable
    uint64_t nextActivation = 1;

    static RigState& current();
    static RigState* find();
};

}  // namespace engine
