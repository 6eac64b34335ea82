/*
 * Keeps the link between an image and its placeholder consistent from both ends: the placeholder
 * owns the image, the image points back without owning, and attaching, detaching or destroying a
 * placeholder updates both sides.
 */
#include "presentation/modelview/ModelImage.h"

namespace presentation {
namespace {

size_t imagesCreated = 0;  // process-wide, as image ids are

}  // namespace

ModelImage::ModelImage(std::shared_ptr<engine::Texture> texture, std::shared_ptr<engine::Material> material)
    : texture_(std::move(texture)), material_(std::move(material)) {
    ++imagesCreated;
}

ModelImage::~ModelImage() = default;

size_t ModelImage::createdCount() { return imagesCreated; }

void ModelImage::removeFromParent() {
    if (!parent_) return;
    GraphPlaceholder* parent = parent_;
    // Cleared first, as the reset below may free this image when the placeholder held its last
    // reference.
    parent_ = nullptr;
    if (parent->image_.get() == this) parent->image_.reset();
}

void ModelImage::dispose() {
    texture_.reset();
    material_.reset();
    disposed_ = true;
}

GraphPlaceholder::~GraphPlaceholder() {
    if (image_) image_->parent_ = nullptr;
}

void GraphPlaceholder::setNativeObject(const std::shared_ptr<ModelImage>& image) {
    if (image_ == image) return;
    if (image_) image_->parent_ = nullptr;
    image_ = image;
    if (!image) return;
    // An image sits in one placeholder at a time, so the earlier one lets go of it.
    if (image->parent_ && image->parent_ != this) image->parent_->image_.reset();
    image->parent_ = this;
}

}  // namespace presentation
