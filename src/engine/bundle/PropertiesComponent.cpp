/*
 * Stores values in an ordered map keyed by name; lookups take a string_view without building a
 * string.
 */
#include "engine/bundle/PropertiesComponent.h"

namespace engine {

// An existing name is overwritten in place, so a pointer from find stays valid until its entry is
// removed.
void PropertiesComponent::set(std::string name, PropertyValue value) { values_[std::move(name)] = std::move(value); }

bool PropertiesComponent::remove(std::string_view name) {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

const PropertyValue* PropertiesComponent::find(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

std::shared_ptr<Component> PropertiesComponent::clone() const {
    auto copy = std::make_shared<PropertiesComponent>();
    copy->values_ = values_;
    return copy;
}

}  // namespace engine
