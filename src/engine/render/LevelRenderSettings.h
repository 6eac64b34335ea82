#pragma once
// A level's render settings as its content gives them: when the component awakes it sets
// the engine's fog, ambient light, shadow colour, skybox (a material of the named shader
// with a "_Color") and sun (a light by object path, engine/rig/ObjectPath.h).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class LevelRenderSettings : public Behaviour {
public:
    const char* typeName() const override { return "RenderSettings"; }
    std::shared_ptr<Component> clone() const override;

    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    Color subtractiveShadowColor{0.42f, 0.478f, 0.627f, 1};
    std::string skyboxShader;  // "" leaves the skybox as it is
    Color skyboxColor{0.5f, 0.5f, 0.5f, 1};
    std::string sunPath;

    void apply();

protected:
    void awake() override { apply(); }
};

}  // namespace engine
