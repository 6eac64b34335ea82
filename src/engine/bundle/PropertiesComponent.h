#pragma once
// A component that keeps named values: what templates and scenes give to scripts and tests
// without a component class of their own. Its record type name is "Properties"; every
// property of the record becomes a value. Copied into instances.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bundle/PropertyValue.h"
#include "engine/core/Component.h"

namespace engine {

class PropertiesComponent final : public Component {
public:
    static constexpr std::string_view recordType = "Properties";

    PropertiesComponent() = default;
    const char* typeName() const override { return "Properties"; }

    void set(std::string name, PropertyValue value);
    bool remove(std::string_view name);
    bool has(std::string_view name) const { return values_.find(name) != values_.end(); }
    const PropertyValue* find(std::string_view name) const;
    template <class T>
    std::optional<T> get(std::string_view name) const {
        const PropertyValue* value = find(name);
        return value ? propertyAs<T>(*value) : std::nullopt;
    }
    const std::map<std::string, PropertyValue, std::less<>>& values() const { return values_; }

    std::shared_ptr<Component> clone() const override;

private:
    std::map<std::string, PropertyValue, std::less<>> values_;
};

}  // namespace engine
