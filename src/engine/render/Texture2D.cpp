/*
 * Stores decoded RGBA32 pixels and reads them one at a time. The constructor accepts only a buffer
 * of exactly width * height * 4 bytes, so a 2x2 texture needs 16, and pixel() relies on that for
 * its indexing.
 */
#include "engine/render/Texture2D.h"

#include <stdexcept>

namespace engine {

Texture2D::Texture2D(std::string name, int32_t width, int32_t height, std::vector<uint8_t> pixels)
    : Texture(std::move(name), width, height, TextureFormat::RGBA32), pixels_(std::move(pixels)) {
    if (width < 0 || height < 0 || pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("Texture2D: the pixels do not match the size");
}

uint32_t Texture2D::pixel(int32_t x, int32_t y) const {
    // Released content leaves the size unchanged but the buffer empty, hence the last test.
    if (x < 0 || y < 0 || x >= width() || y >= height() || pixels_.empty()) return 0;
    // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Red ends up in the top byte,
    // alpha in the lowest.
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)) * 4;
    return static_cast<uint32_t>(pixels_[at]) << 24 | static_cast<uint32_t>(pixels_[at + 1]) << 16 |
           static_cast<uint32_t>(pixels_[at + 2]) << 8 | pixels_[at + 3];
}

}  // namespace engine
