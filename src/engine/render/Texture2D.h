#pragma once
// A texture with pixels of its own: what a PNG of a UI package decodes to. Pixels are RGBA32,
// rows top to bottom, tightly packed (width * 4 bytes a row).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Texture2D final : public Texture {
public:
    Texture2D(std::string name, int32_t width, int32_t height, std::vector<uint8_t> pixels);
    const char* typeName() const override { return "Texture2D"; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The RGBA value at (x, y), y counted from the top row; 0 outside the texture.
    uint32_t pixel(int32_t x, int32_t y) const;

private:
    void releaseContent() override { std::vector<uint8_t>().swap(pixels_); }

    std::vector<uint8_t> pixels_;
};

}  // namespace engine
