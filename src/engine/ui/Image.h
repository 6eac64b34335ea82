#pragma once
// Pictures and the widget that shows one.
//
// A Picture is a PNG read from disk for its natural size only (headless: no pixels are
// kept). The application's built-in pictures lie under <dataPath>/Resources, addressed
// without extension: loadBuiltInPicture("UI/loading/title") reads
// <dataPath>/Resources/UI/loading/title.png.
//
// Image shows a picture; setNativeSize() gives its RectArea the picture's natural size.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {

struct Picture {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Null when the file is missing or not a PNG.
std::shared_ptr<Picture> loadPicture(const std::string& path);
std::shared_ptr<Picture> loadBuiltInPicture(const std::string& name);

class Image final : public Component {
public:
    const char* typeName() const override { return "Image"; }
    std::shared_ptr<Picture> picture;
    // The RectArea of the same object takes the picture's size (added when missing).
    void setNativeSize();
};

}  // namespace engine::ui
