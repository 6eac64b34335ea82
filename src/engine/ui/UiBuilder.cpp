/*
 * Turns a package's component description into a tree of display objects. createObject() finds the
 * description by name, and build() walks its elements in order, makes an object for each type it
 * knows and calls itself for nested components. Both createObject() forms end in the same build(),
 * and an unknown name gives null.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiToolkit.h"

namespace engine::ui {
namespace {

template <class T>
std::shared_ptr<T> place(const std::shared_ptr<UiObject>& parent, const ElementDescription& e) {
    // T must derive from UiObject, since the shared fields are set here; whatever is specific to a
    // type is filled in by build() on the returned object.
    auto object = GameObject::create(e.name)->addComponent<T>();
    object->x = e.x;
    object->y = e.y;
    object->width = e.width;
    object->height = e.height;
    object->visible = e.visible;
    object->touchable = e.touchable;
    // Appending in description order matters, because child order is also drawing order.
    parent->addChild(object);
    return object;
}

std::shared_ptr<UiComponent> build(UiPackage& package, const ComponentDescription& component, const std::string& name) {
    auto root = GameObject::create(name)->addComponent<UiComponent>();
    root->packageName = package.name();
    root->componentName = component.name;
    root->width = component.width;
    root->height = component.height;
    for (const auto& e : component.children) {
        if (e.type == "image") {
            auto image = place<UiImage>(root, e);
            // shared_from_this() requires that the package is already owned by a shared_ptr. The
            // image keeps only a weak reference, so building a tree does not keep its package
            // alive.
            image->setPackageImage(package.shared_from_this(), e.resource);
        } else if (e.type == "text") {
            auto text = place<UiText>(root, e);
            text->text = e.text;
            text->translationKey = e.key;
        } else if (e.type == "button") {
            auto button = place<UiButton>(root, e);
            button->title = e.text;
            button->translationKey = e.key;
            button->sound = e.sound;
            button->package = package.shared_from_this();
        } else if (e.type == "graph") {
            place<UiGraph>(root, e);
        } else if (e.type == "loader") {
            place<UiLoader>(root, e)->setUrl(e.url);
        } else if (e.type == "component") {
            // The format refuses components that hold themselves, so this ends.
            if (const ComponentDescription* nested = package.description().findComponent(e.component)) {
                // Named after the element, not the nested component, so getChild() on the parent
                // finds it by the name used there.
                auto child = build(package, *nested, e.name);
                child->x = e.x;
                child->y = e.y;
                // The child already has its own description's size, and only a positive element
                // size replaces it. A 200x100 component placed with width 300 and height 0 becomes
                // 300x100; the objects inside keep their positions and sizes.
                if (e.width > 0) child->width = e.width;
                if (e.height > 0) child->height = e.height;
                child->visible = e.visible;
                child->touchable = e.touchable;
                root->addChild(child);
            }
        }
    }
    return root;
}

}  // namespace

std::shared_ptr<UiComponent> createObject(UiPackage& package, std::string_view componentName) {
    const ComponentDescription* component = package.description().findComponent(componentName);
    return component ? build(package, *component, component->name) : nullptr;
}

std::shared_ptr<UiComponent> createObject(std::string_view packageName, std::string_view componentName) {
    auto package = UiToolkit::packages().find(packageName);
    return package ? createObject(*package, componentName) : nullptr;
}

}  // namespace engine::ui
