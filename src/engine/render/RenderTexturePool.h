#pragma once
// Temporary render textures: views that draw into a texture for a while (a model shown in
// the UI) take one from the pool and give it back. A texture given back is handed out again
// to the next request of the same size, depth bits and format, so opening and closing a view
// makes no new texture. State is a part of engine::EngineRuntime; main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/render/RenderTexture.h"

namespace engine {

class RenderTexturePool {
public:
    // A free texture of exactly that size, depth and format, else a new one; created either way.
    static std::shared_ptr<RenderTexture> getTemporary(int32_t width, int32_t height, int32_t depth = 0,
                                                       TextureFormat format = TextureFormat::ARGB32);
    // Gives a texture back; one the pool did not hand out, or gives back twice, is ignored.
    static void releaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    // Textures the pool has made, and those waiting to be handed out again.
    static size_t createdCount();
    static size_t freeCount();
};

}  // namespace engine
