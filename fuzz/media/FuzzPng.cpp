// PNG bytes of any kind: never crash, and a decoded image keeps within the limits and has
// exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/media/MediaDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::media;
    auto decoded = decodePng(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.png");
    if (!decoded) {
        check(!decoded.error.empty());
        return 0;
    }
    const auto& texture = *decoded.value;
    check(texture.width() > 0 && texture.height() > 0);
    check(static_cast<uint32_t>(texture.width()) <= kMaxImageSide);
    check(static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()) <= kMaxImagePixels);
    check(texture.pixels().size() == static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()) * 4);
    return 0;
}
