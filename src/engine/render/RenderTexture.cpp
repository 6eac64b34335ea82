/*
 * Tracks the size and created state of a render target without allocating pixels. create() only
 * succeeds for a positive width and height, and a refused call leaves created_ as it was.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, std::string name)
    : Texture(std::move(name), width, height, format), depth_(depth) {}

bool RenderTexture::setAntiAliasing(int32_t samples) {
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8) return false;
    antiAliasing_ = samples;
    return true;
}

bool RenderTexture::create() {
    if (width() <= 0 || height() <= 0) return false;
    created_ = true;
    return true;
}

void RenderTexture::release() { created_ = false; }

void RenderTexture::setSize(int32_t width, int32_t height) {
    // The created state belongs to the old size, so after a resize create() must be called again.
    release();
    resize(width, height);
}

}  // namespace engine
