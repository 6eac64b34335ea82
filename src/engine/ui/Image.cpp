/*
 * Reads just enough of a PNG to learn its size and applies that size to a widget. loadPicture()
 * checks the fixed start of the file and yields null on a failed check; setNativeSize() later
 * copies the stored numbers into the RectArea beside the image.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {
namespace {

// PNG stores its integers most significant byte first, so 00 00 01 02 gives 258 on any host. Each
// byte is widened before the shift, because a promoted signed int could overflow when shifted by
// 24.
uint32_t bigEndian32(const unsigned char* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

}  // namespace

std::shared_ptr<Picture> loadPicture(const std::string& path) {
    // Signature (8), then the first chunk, which must be IHDR: length (4), type (4), width, height.
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::array<unsigned char, 24> header{};
    std::ifstream in(path, std::ios::binary);
    // An unopened file and one shorter than 24 bytes both fail this read.
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return nullptr;
    if (!std::equal(signature.begin(), signature.end(), header.begin())) return nullptr;
    if (std::string_view(reinterpret_cast<const char*>(header.data() + 12), 4) != "IHDR") return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->name = path;
    picture->width = bigEndian32(header.data() + 16);
    picture->height = bigEndian32(header.data() + 20);
    return picture;
}

std::shared_ptr<Picture> loadBuiltInPicture(const std::string& name) {
    auto picture = loadPicture(Application::dataPath() + "/Resources/" + name + ".png");
    // Replaces the full path that loadPicture() stored with the short name the caller used.
    if (picture) picture->name = name;
    return picture;
}

void Image::setNativeSize() {
    auto object = gameObject();
    if (!object || !picture) return;
    auto area = object->getComponent<RectArea>();
    if (!area) area = object->addComponent<RectArea>();
    area->width = static_cast<float>(picture->width);
    area->height = static_cast<float>(picture->height);
}

}  // namespace engine::ui
