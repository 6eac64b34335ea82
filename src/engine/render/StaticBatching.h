#pragma once
// Static batching: the engine combines the meshes of a subtree's renderers into shared
// batches that are drawn together and may no longer move. Headless, combining marks each
// mesh renderer of the subtree (with a mesh) as part of a batch and numbers the batches.
#include <cstdint>

#include "engine/core/GameObject.h"

namespace engine {

class StaticBatching {
public:
    // The number of renderers combined; renderers already in a batch are left as they are.
    static int32_t combine(GameObject& root);
};

}  // namespace engine
