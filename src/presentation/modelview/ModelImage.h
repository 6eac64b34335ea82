#pragma once
// The UI image a model view shows its render texture with, and the placeholder it is shown
// in. These stand for the UI toolkit's image and graph objects until the views are wired to
// the toolkit: a placeholder has a size and position and holds one native display object;
// an image has a texture (wrapping the render texture), a material, a blend mode and a
// visible flag. Main thread only.
#include <cstddef>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace presentation {

class GraphPlaceholder;

enum class BlendMode { Normal, Add, PremultipliedAlpha };

class ModelImage {
public:
    ModelImage(std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Material> material);
    ~ModelImage();
    ModelImage(const ModelImage&) = delete;
    ModelImage& operator=(const ModelImage&) = delete;

    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    const std::shared_ptr<engine::Material>& material() const { return material_; }
    BlendMode blendMode = BlendMode::Normal;
    bool visible = true;

    GraphPlaceholder* parent() const { return parent_; }
    void removeFromParent();
    // Drops the texture wrapper and the material; the image shows nothing afterwards.
    void dispose();
    bool isDisposed() const { return disposed_; }

    // Images made so far in the process (what reusing a view must not add to).
    static size_t createdCount();

private:
    friend class GraphPlaceholder;
    std::shared_ptr<engine::Texture> texture_;
    std::shared_ptr<engine::Material> material_;
    GraphPlaceholder* parent_ = nullptr;
    bool disposed_ = false;
};

class GraphPlaceholder {
public:
    GraphPlaceholder(float width, float height) : width_(width), height_(height) {}
    virtual ~GraphPlaceholder();

    float width() const { return width_; }
    float height() const { return height_; }
    void setSize(float width, float height) {
        width_ = width;
        height_ = height;
    }
    float x = 0;
    float y = 0;

    // Shows `image` as this placeholder's native object (none: shows nothing).
    void setNativeObject(const std::shared_ptr<ModelImage>& image);
    const std::shared_ptr<ModelImage>& nativeObject() const { return image_; }

private:
    friend class ModelImage;
    float width_;
    float height_;
    std::shared_ptr<ModelImage> image_;
};

}  // namespace presentation
