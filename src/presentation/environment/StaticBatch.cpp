/*
 * Hands its own object to the engine's static batching whenever the component is enabled.
 */
#include "presentation/environment/StaticBatch.h"

#include "engine/core/GameObject.h"
#include "engine/render/StaticBatching.h"

namespace environment {

void StaticBatch::onEnable() {
    if (auto object = gameObject()) engine::StaticBatching::combine(*object);
}

}  // namespace environment
