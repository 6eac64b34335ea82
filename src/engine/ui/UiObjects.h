#pragma once
// The display objects of UI packages: components (a tree of objects), images, texts,
// buttons, graphs (placeholders for a display object the host makes) and loaders. Each is a
// component on its own game object; the object tree is the transform hierarchy, in child
// order (later children are drawn over earlier ones). Positions are pixels from the parent's
// top-left corner, y downwards.
//
// Every object can carry a table of the scripts (`scriptTable`): the toolkit keeps it
// without knowing what it is; the bindings put and read it.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine::ui {

class UiPackage;

class UiObject : public Component {
public:
    const char* typeName() const override { return "UiObject"; }

    float x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    bool touchable = true;
    std::shared_ptr<void> scriptTable;
    // The material the object is drawn through; null: the toolkit's default.
    std::shared_ptr<Material> displayMaterial;

    // The position of the top-left corner on the stage (the sum of the parents' positions).
    glm::vec2 stagePosition() const;
    // Visible here and in every parent, and on an active object.
    bool shownOnStage() const;
    // The child object of that name (direct children), or null.
    std::shared_ptr<UiObject> getChild(const std::string& name) const;
    size_t numChildren() const;
    // Puts `child` under this object, last; null or itself is refused.
    bool addChild(const std::shared_ptr<UiObject>& child);
    // Takes this object out of its parent (a graph showing it lets go of it).
    void removeFromParent();
};

// A tree of objects built from a package's component.
class UiComponent final : public UiObject {
public:
    const char* typeName() const override { return "UiComponent"; }
    std::string packageName;
    std::string componentName;
};

// A texture as images show it, wrapping a native one (a render texture a host view draws
// into). Disposing the wrapper lets go of the native texture; its maker releases it.
class UiTexture {
public:
    explicit UiTexture(std::shared_ptr<Texture> native) : native_(std::move(native)) {}
    const std::shared_ptr<Texture>& nativeTexture() const { return native_; }
    void dispose() { native_.reset(); }

private:
    std::shared_ptr<Texture> native_;
};

enum class BlendMode { Normal, Add, PremultipliedAlpha };

// Shows a texture: a wrapped one, one given, or a package's image, taken once it has
// loaded. `material` and `shader` name the package's choice; a host's own material (a model
// view's effect) is drawn in place of them.
class UiImage final : public UiObject {
public:
    const char* typeName() const override { return "UiImage"; }
    std::shared_ptr<Texture> texture() const;
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    void setTexture(std::shared_ptr<UiTexture> wrapper) { wrapper_ = std::move(wrapper); }
    const std::shared_ptr<UiTexture>& textureWrapper() const { return wrapper_; }
    // The image `item` of `package` (its load starts on first need).
    void setPackageImage(const std::shared_ptr<UiPackage>& package, std::string item);
    std::string material;
    std::string shader;
    std::shared_ptr<Material> customMaterial;
    BlendMode blendMode = BlendMode::Normal;
    bool grayed = false;

    // Disposes the texture wrapper, drops the material, leaves the parent and destroys the
    // image's object; the image shows nothing afterwards.
    void dispose();
    bool isDisposed() const { return disposed_; }

private:
    mutable std::shared_ptr<Texture> texture_;
    std::shared_ptr<UiTexture> wrapper_;
    std::weak_ptr<UiPackage> package_;
    std::string item_;
    bool disposed_ = false;
};

class UiText final : public UiObject {
public:
    const char* typeName() const override { return "UiText"; }
    std::string text;
    std::string translationKey;
};

class UiButton final : public UiObject {
public:
    const char* typeName() const override { return "UiButton"; }
    std::string title;
    std::string translationKey;
    std::string sound;  // a sound of `package` played on a tap (UiToolkit::playButtonSound)
    std::weak_ptr<UiPackage> package;
    Event<> onClick;
    // As a tap: while shown and touchable, raises onClick and plays the button's sound.
    void click();
};

// A placeholder: the host puts a display object of its own into it (a 3D model's image),
// which becomes the graph's child at its top-left corner; one at a time.
class UiGraph final : public UiObject {
public:
    const char* typeName() const override { return "UiGraph"; }
    std::shared_ptr<UiImage> nativeObject;
    // None takes the current one out.
    void setNativeObject(std::shared_ptr<UiImage> image);
};

// Shows the image an address names: "ui://<package>/<item>".
class UiLoader final : public UiObject {
public:
    const char* typeName() const override { return "UiLoader"; }
    const std::string& url() const { return url_; }
    // Takes the item's texture from its package when that is loaded (starting the load of
    // the texture if needed); none until then.
    void setUrl(std::string url);
    std::shared_ptr<Texture> texture() const;

private:
    std::string url_;
};

}  // namespace engine::ui
