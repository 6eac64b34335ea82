#pragma once
// The component types that object templates and scenes may name, each with a factory and
// setters for the properties their records carry. Subsystems register their components at
// set-up, each its own types; "Properties" (PropertiesComponent) is always there.
// Registrations outlive the engine's owner: they are configuration, not state. Main thread only.
//
//   engine::ComponentTypes::define<Spinner>("Spinner")
//       .property("speed", &Spinner::setSpeed)          // converted with propertyAs<float>
//       .property("turns", &Spinner::turns)             // a public field, converted alike
//       .property("axis", [](Spinner& s, const engine::PropertyValue& v) { ... return true; });
//
// Components that should appear in instances must implement Component::clone().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/bundle/PropertyValue.h"
#include "engine/core/GameObject.h"

namespace engine {

enum class PropertyApply { Applied, UnknownProperty, WrongType };

class ComponentType {
public:
    // Adds the component to the object (GameObject::addComponent); null when refused.
    using Factory = std::function<std::shared_ptr<Component>(GameObject&)>;
    // False when the value is not one the property takes.
    using Setter = std::function<bool(Component&, const PropertyValue&)>;
    using AnySetter = std::function<bool(Component&, std::string_view, const PropertyValue&)>;

    ComponentType(std::string name, Factory factory) : name_(std::move(name)), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    std::shared_ptr<Component> create(GameObject& object) const { return factory_ ? factory_(object) : nullptr; }

    ComponentType& property(std::string name, Setter setter);
    // Takes every property without a setter of its own.
    ComponentType& anyProperty(AnySetter setter);
    PropertyApply apply(Component& component, std::string_view property, const PropertyValue& value) const;

private:
    std::string name_;
    Factory factory_;
    std::map<std::string, Setter, std::less<>> setters_;
    AnySetter anySetter_;
};

// Typed registration: setters take the component as its own type.
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    template <class V>
    ComponentTypeBuilder& property(std::string name, void (T::*setter)(V)) {
        using Value = std::remove_cvref_t<V>;
        type_.property(std::move(name), [setter](Component& component, const PropertyValue& value) {
            auto converted = propertyAs<Value>(value);
            if (!converted) return false;
            (static_cast<T&>(component).*setter)(*converted);
            return true;
        });
        return *this;
    }

    template <class V>
        requires(!std::is_function_v<V>)
    ComponentTypeBuilder& property(std::string name, V T::*field) {
        type_.property(std::move(name), [field](Component& component, const PropertyValue& value) {
            auto converted = propertyAs<V>(value);
            if (!converted) return false;
            static_cast<T&>(component).*field = *converted;
            return true;
        });
        return *this;
    }

    ComponentTypeBuilder& property(std::string name, std::function<bool(T&, const PropertyValue&)> setter) {
        type_.property(std::move(name), [setter = std::move(setter)](Component& component, const PropertyValue& value) {
            return setter(static_cast<T&>(component), value);
        });
        return *this;
    }

    ComponentType& type() { return type_; }

private:
    ComponentType& type_;
};

class ComponentTypes {
public:
    // Registers a type, replacing one of the same name (whose descriptor then goes away).
    static ComponentType& add(std::string name, ComponentType::Factory factory);

    template <class T>
    static ComponentTypeBuilder<T> define(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "component types derive from engine::Component");
        return ComponentTypeBuilder<T>(add(std::move(name), [](GameObject& object) -> std::shared_ptr<Component> {
            return object.addComponent<T>();
        }));
    }

    static const ComponentType* find(std::string_view name);
    // The built-in "Properties" type cannot be removed.
    static bool remove(std::string_view name);
};

}  // namespace engine
