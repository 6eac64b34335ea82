/*
 * Turns PNG bytes into an 8-bit RGBA texture through libspng, or into a refusal that carries the
 * name and the reason. The file size is checked first, then the header's sides and pixel count,
 * and only then is the pixel buffer allocated and filled.
 */
#include <spng.h>

#include <fmt/format.h>

#include "engine/media/MediaDecoders.h"

namespace engine::media {
namespace {

struct Context {
    spng_ctx* ctx = spng_ctx_new(0);
    // Frees the context on every return path of decodePng().
    ~Context() { spng_ctx_free(ctx); }
};

Decoded<Texture2D> refused(const std::string& name, const std::string& why) {
    return {nullptr, fmt::format("{}: not a PNG image: {}", name, why)};
}

}  // namespace

Decoded<Texture2D> decodePng(std::string_view bytes, const std::string& name) {
    if (bytes.size() > kMaxImageFileBytes)
        return refused(name, fmt::format("{} bytes, more than the limit of {}", bytes.size(), kMaxImageFileBytes));
    Context png;
    if (!png.ctx) return refused(name, "out of memory");
    spng_set_image_limits(png.ctx, kMaxImageSide, kMaxImageSide);
    // Text and other ancillary chunks are not kept; cap what the decoder may cache of them.
    spng_set_chunk_limits(png.ctx, kMaxImageFileBytes, kMaxImageFileBytes);
    // The decoder reads from this buffer without copying it, so the bytes must stay valid until
    // decoding ends.
    if (int error = spng_set_png_buffer(png.ctx, bytes.data(), bytes.size())) return refused(name, spng_strerror(error));
    spng_ihdr header{};
    if (int error = spng_get_ihdr(png.ctx, &header)) return refused(name, spng_strerror(error));
    // Widened before multiplying, so the product is not cut to 32 bits. The side limit alone is
    // not enough: 8192 x 8192 is 67108864 pixels, four times the limit, while 4096 x 4096 just
    // fits.
    if (size_t{header.width} * header.height > kMaxImagePixels)
        return refused(name, fmt::format("{} x {} pixels, more than the limit of {}", header.width, header.height,
                                         kMaxImagePixels));
    size_t size = 0;
    if (int error = spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &size)) return refused(name, spng_strerror(error));
    std::vector<uint8_t> pixels(size);
    // The TRNS flag applies transparency stored in a separate chunk; without it those pixels would
    // come out opaque.
    if (int error = spng_decode_image(png.ctx, pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return refused(name, spng_strerror(error));
    return {std::make_shared<Texture2D>(name, static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
                                        std::move(pixels)),
            {}};
}

}  // namespace engine::media
