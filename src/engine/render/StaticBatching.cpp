/*
 * Marks the mesh renderers below a root, inactive ones included, with a common batch number.
 * Renderers already in a batch, or without a mesh, are skipped and not counted. Every call uses up
 * a number, even when it combines nothing.
 */
#include "engine/render/StaticBatching.h"

#include "engine/render/Renderer.h"

namespace engine {

int32_t StaticBatching::combine(GameObject& root) {
    static int32_t nextBatch = 0;  // batch numbers never repeat in a process
    int32_t batch = nextBatch++;
    int32_t combined = 0;
    for (const auto& renderer : root.getComponentsInChildren<MeshRenderer>(true)) {
        if (renderer->isPartOfStaticBatch) continue;
        auto filter = renderer->getComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        renderer->isPartOfStaticBatch = true;
        renderer->staticBatchIndex = batch;
        ++combined;
    }
    return combined;
}

}  // namespace engine
