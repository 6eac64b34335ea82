#pragma once
// A render target: a texture that a camera draws into (Camera::targetTexture). Headless,
// it has no pixels; it has the size, depth-buffer bits, format, anti-aliasing and the
// created state that callers observe, and counts the frames rendered into it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
public:
    RenderTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format = TextureFormat::ARGB32,
                  std::string name = "");
    const char* typeName() const override { return "RenderTexture"; }

    int32_t depth() const { return depth_; }
    int32_t antiAliasing() const { return antiAliasing_; }
    // 1, 2, 4 or 8 samples; other values are refused (false).
    bool setAntiAliasing(int32_t samples);

    // Allocates the target (the engine does so on first use); false when its size is not positive.
    bool create();
    void release();
    bool isCreated() const { return created_; }
    // Changes the size; a created target is released first, as the engine requires.
    void setSize(int32_t width, int32_t height);

    int64_t renderedFrames() const { return renderedFrames_; }
    void markRendered() { ++renderedFrames_; }

private:
    void releaseContent() override { release(); }

    int32_t depth_;
    int32_t antiAliasing_ = 1;
    bool created_ = false;
    int64_t renderedFrames_ = 0;
};

}  // namespace engine
