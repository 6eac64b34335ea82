#pragma once
// An authoring aid: remembers the object's placement and name (SetInfo) and reports each
// change of them to its callback, storing the new value.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace presentation {

class DotValue final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "DotValue";
    const char* typeName() const override { return kTypeName; }

    std::function<void(const glm::vec3&)> onRotChange, onScaleChange, onPosChanage;
    std::function<void(const std::string&)> onNameChange;
    glm::vec3 pos{0.0f}, rot{0.0f}, scale{1.0f};
    std::string Name;

    void SetInfo();
    void PosChange();
    void RotChagne();
    void ScaleChange();
    void NameChange();
};

}  // namespace presentation
