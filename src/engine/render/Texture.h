#pragma once
// Textures: what images show, materials sample and cameras render into. The base holds
// what every kind has (size, pixel format, filtering); decoded images and render targets
// derive from it, so a material property or a UI image takes either.
#include <cstdint>
#include <string>

#include "engine/bundle/Asset.h"

namespace engine {

enum class TextureFormat {
    RGBA32,  // 8 bits per channel, in memory order R, G, B, A (decoded images)
    RGB24,
    Alpha8,
    ARGB32,  // 8 bits per channel (the usual render target)
    ARGB64,  // 16 bits per channel
};

enum class FilterMode { Point, Bilinear, Trilinear };

class Texture : public Asset {
public:
    const char* typeName() const override { return "Texture"; }

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    TextureFormat format() const { return format_; }
    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode mode) { filterMode_ = mode; }

protected:
    Texture(std::string name, int32_t width, int32_t height, TextureFormat format)
        : Asset(std::move(name)), width_(width), height_(height), format_(format) {}
    void resize(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
    }

private:
    int32_t width_;
    int32_t height_;
    TextureFormat format_;
    FilterMode filterMode_ = FilterMode::Bilinear;
};

}  // namespace engine
