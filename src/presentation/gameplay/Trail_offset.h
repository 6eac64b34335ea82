#pragma once
// Scrolls a trail's texture with the distance its object travels: each frame the distance
// since the last frame is added up and the renderer's material gets the total × `offset`
// as "_MainTexOffset_U".
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/effects/EffectMaterial.h"

namespace presentation {

class Trail_offset final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Trail_offset";
    const char* typeName() const override { return kTypeName; }

    glm::vec3 poslow{0.0f}, posnew{0.0f};
    engine::EffectMaterial* mat = nullptr;  // the renderer's own material: lives with the object
    float dis = 0;
    float offset = 0;
    glm::vec3 lowPos{0.0f};
    float offsetSize = 0;

    std::shared_ptr<engine::Component> clone() const override;

protected:
    void start() override;
    void update() override;
};

}  // namespace presentation
