/*
 * Keeps a process-wide map from type names to component descriptors and applies recorded property
 * values through them. Callers register or find a descriptor, create a component with it, then
 * pass each property to the matching setter. The map is created on first use with the built-in
 * type already in it.
 */
#include "engine/bundle/ComponentTypes.h"

#include "engine/bundle/PropertiesComponent.h"

namespace engine {
namespace {

using Registry = std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>;

void addBuiltIns(Registry& registry) {
    auto properties = std::make_unique<ComponentType>(
        std::string(PropertiesComponent::recordType),
        [](GameObject& object) -> std::shared_ptr<Component> { return object.addComponent<PropertiesComponent>(); });
    properties->anyProperty([](Component& component, std::string_view name, const PropertyValue& value) {
        static_cast<PropertiesComponent&>(component).set(std::string(name), value);
        return true;
    });
    // name() refers to a string inside the heap object, which stays in place when the pointer to
    // it is moved.
    registry.emplace(properties->name(), std::move(properties));
}

Registry& registry() {
    static Registry types = [] {
        Registry fresh;
        // The new map is passed in because calling registry() here would re-enter the
        // initialisation of its own static.
        addBuiltIns(fresh);
        return fresh;
    }();
    return types;
}

}  // namespace

ComponentType& ComponentType::property(std::string name, Setter setter) {
    setters_[std::move(name)] = std::move(setter);
    return *this;
}

ComponentType& ComponentType::anyProperty(AnySetter setter) {
    anySetter_ = std::move(setter);
    return *this;
}

PropertyApply ComponentType::apply(Component& component, std::string_view property, const PropertyValue& value) const {
    // A property's own setter has the final word: if it rejects the value, the result is WrongType
    // and the catch-all setter is not tried.
    if (auto it = setters_.find(property); it != setters_.end())
        return it->second(component, value) ? PropertyApply::Applied : PropertyApply::WrongType;
    if (anySetter_) return anySetter_(component, property, value) ? PropertyApply::Applied : PropertyApply::WrongType;
    return PropertyApply::UnknownProperty;
}

ComponentType& ComponentTypes::add(std::string name, ComponentType::Factory factory) {
    // The name is copied here because the next line moves it into the map key.
    auto type = std::make_unique<ComponentType>(name, std::move(factory));
    auto& slot = registry()[std::move(name)];
    // Replacing a type destroys its old descriptor, so pointers obtained earlier from find() for
    // that name become invalid.
    slot = std::move(type);
    return *slot;
}

const ComponentType* ComponentTypes::find(std::string_view name) {
    auto& types = registry();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

bool ComponentTypes::remove(std::string_view name) {
    if (name == PropertiesComponent::recordType) return false;
    auto& types = registry();
    auto it = types.find(name);
    if (it == types.end()) return false;
    types.erase(it);
    return true;
}

}  // namespace engine
