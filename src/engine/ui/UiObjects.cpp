/*
 * Implements the display objects on top of the transform hierarchy: parents, children and stage
 * positions are found by walking transforms, so there is no second child list to keep in step.
 * Images and loaders resolve their textures through a package when asked; an image caches the
 * result, while a loader looks it up each time. A graph also points at its native image, and
 * removeFromParent() keeps that pointer and the hierarchy in agreement.
 */
#include "engine/ui/UiObjects.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiToolkit.h"

namespace engine::ui {
namespace {

UiObject* parentObject(const UiObject& object) {
    Transform* parent = object.transform() ? object.transform()->parent() : nullptr;
    // A parent without a UiObject gives null, which ends every upward walk there, even if a
    // UiObject sits higher up.
    return parent ? parent->gameObject()->getComponent<UiObject>().get() : nullptr;
}

}  // namespace

glm::vec2 UiObject::stagePosition() const {
    glm::vec2 at(x, y);
    // A child at (5, 5) in a component at (100, 20) ends up at (105, 25).
    for (const UiObject* p = parentObject(*this); p; p = parentObject(*p)) at += glm::vec2(p->x, p->y);
    return at;
}

bool UiObject::shownOnStage() const {
    auto go = gameObject();
    if (!go || isDestroyed() || !go->activeInHierarchy()) return false;
    for (const UiObject* p = this; p; p = parentObject(*p))
        if (!p->visible) return false;
    return true;
}

std::shared_ptr<UiObject> UiObject::getChild(const std::string& name) const {
    Transform* t = transform();
    if (!t) return nullptr;
    for (int i = 0; i < t->childCount(); ++i) {
        auto child = t->child(i)->gameObject();
        // A child of that name without a UiObject is passed over, and the search goes on to later
        // ones.
        if (child->name() == name)
            if (auto object = child->getComponent<UiObject>()) return object;
    }
    return nullptr;
}

size_t UiObject::numChildren() const { return transform() ? static_cast<size_t>(transform()->childCount()) : 0; }

bool UiObject::addChild(const std::shared_ptr<UiObject>& child) {
    if (!child || child.get() == this || !child->transform() || !transform()) return false;
    return child->transform()->setParent(transform(), false);
}

void UiObject::removeFromParent() {
    UiObject* parent = parentObject(*this);
    if (!parent) return;
    if (auto* graph = dynamic_cast<UiGraph*>(parent); graph && graph->nativeObject.get() == this) graph->nativeObject.reset();
    transform()->setParent(nullptr, false);
}

std::shared_ptr<Texture> UiImage::texture() const {
    // A wrapper takes precedence even when its native texture is gone; the image then gives null
    // and does not fall back to texture_.
    if (wrapper_) return wrapper_->nativeTexture();
    // A null result is not remembered as final, so a later call asks the package again.
    if (!texture_ && !item_.empty())
        if (auto package = package_.lock())
            if (PackageItem* item = package->getItem(item_)) texture_ = package->textureOf(*item);
    return texture_;
}

void UiImage::setPackageImage(const std::shared_ptr<UiPackage>& package, std::string item) {
    texture_.reset();
    package_ = package;
    item_ = std::move(item);
    // Called for its effect: without a wrapper, it asks the package for the texture now instead of
    // at the first draw.
    texture();
}

void UiImage::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (wrapper_) wrapper_->dispose();
    wrapper_.reset();
    texture_.reset();
    customMaterial.reset();
    removeFromParent();
    if (auto object = gameObject(); object && !object->isDestroyed()) destroy(object);
}

void UiGraph::setNativeObject(std::shared_ptr<UiImage> image) {
    if (image == nativeObject) return;
    // addChild() can move the image under another parent without clearing nativeObject, so it is
    // taken out only if it is still here.
    if (nativeObject && parentObject(*nativeObject) == this) nativeObject->removeFromParent();
    nativeObject.reset();
    if (!image || image->isDisposed() || image->isDestroyed()) return;
    // Leaving the old parent first lets a graph that showed this image drop its pointer to it.
    image->removeFromParent();
    if (!addChild(image)) return;
    image->x = image->y = 0;
    nativeObject = std::move(image);
}

void UiButton::click() {
    // Visibility is checked up through the parents, but touchable only on the button itself.
    if (!shownOnStage() || !touchable) return;
    onClick.raise();
    if (!sound.empty())
        if (auto from = package.lock()) UiToolkit::playButtonSound(*from, sound);
}

void UiLoader::setUrl(std::string url) { url_ = std::move(url); }

std::shared_ptr<Texture> UiLoader::texture() const {
    constexpr std::string_view scheme = "ui://";
    if (!url_.starts_with(scheme)) return nullptr;
    size_t slash = url_.find('/', scheme.size());
    if (slash == std::string::npos) return nullptr;
    auto package = UiToolkit::packages().find(std::string_view(url_).substr(scheme.size(), slash - scheme.size()));
    PackageItem* item = package ? package->getItem(std::string_view(url_).substr(slash + 1)) : nullptr;
    return item ? package->textureOf(*item) : nullptr;
}

}  // namespace engine::ui
