#pragma once
// The untyped result of a request: nothing, one engine object, an array of engine objects
// (a label group, an asset with its sub-assets) or a scene.
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Scene.h"

namespace content {

class ResultObject {
public:
    using ObjectPtr = std::shared_ptr<engine::Object>;
    using Objects = std::vector<ObjectPtr>;

    ResultObject() = default;
    ResultObject(ObjectPtr object) : value_(std::move(object)) {}
    ResultObject(Objects objects) : value_(std::move(objects)) {}
    ResultObject(engine::Scene scene) : value_(scene) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool isObject() const { return std::holds_alternative<ObjectPtr>(value_); }
    bool isArray() const { return std::holds_alternative<Objects>(value_); }
    bool isScene() const { return std::holds_alternative<engine::Scene>(value_); }

    // Null unless the result is one object.
    ObjectPtr object() const {
        auto* object = std::get_if<ObjectPtr>(&value_);
        return object ? *object : nullptr;
    }
    // Null unless the result is an array.
    const Objects* objects() const { return std::get_if<Objects>(&value_); }
    // Invalid unless the result is a scene.
    engine::Scene scene() const {
        auto* scene = std::get_if<engine::Scene>(&value_);
        return scene ? *scene : engine::Scene();
    }

private:
    std::variant<std::monostate, ObjectPtr, Objects, engine::Scene> value_;
};

}  // namespace content
