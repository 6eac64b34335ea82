#pragma once
// A water surface moved by a sum of Gerstner waves: every frame each vertex of the mesh as
// first seen is displaced by the first `numberOfWaves` of 100 wave slots, each with its own
// wavelength, wave number, angular frequency, amplitude and direction, drawn at random
// within the public parameters and drawn again when those change. The per-frame work
// allocates nothing once the mesh is known.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace environment {

class GerstnerWavesScript : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GerstnerWavesScript";
    static constexpr int32_t MaxWaveCount = 100;
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override;

    int32_t numberOfWaves = 10;  // at most MaxWaveCount
    float speed = 0.4f;
    float maxAmplitude = 0.02f;
    float minAmplitude = 0.001f;
    float maxLambda = 8;
    glm::vec2 targetPoint{1, 1};
    bool useRandomDirections = true;
    float g = 9.81f;
    float waterDepth = 10;

    struct Waves {
        std::array<float, MaxWaveCount> lambda{}, k{}, omega{}, amplitude{};
        std::array<glm::vec2, MaxWaveCount> direction{};
    };
    const Waves& waves() const { return waves_; }
    // The vertices as first seen, which every frame starts from.
    const std::vector<glm::vec3>& baseVertices() const { return base_; }
    // Reseeds the draws (tests that want repeatable waves).
    void seed(uint32_t value) { random_.seed(value); }

    // One frame's change check and mesh update at game time `t` (update() passes Time::time()).
    void step(double t);

protected:
    void start() override;
    void update() override;

private:
    float uniform(float low, float high);
    void drawLambda(int32_t i);
    void drawAmplitude(int32_t i);
    void drawDirection(int32_t i);
    void applyChanges();
    void remember();

    Waves waves_;
    std::vector<glm::vec3> base_;
    std::vector<glm::vec3> moved_;
    bool haveBase_ = false;
    std::minstd_rand random_{std::random_device{}()};

    // The parameters as last applied.
    float lastMaxLambda_ = 0, lastWaterDepth_ = 0, lastMaxAmplitude_ = 0, lastMinAmplitude_ = 0;
    bool lastUseRandomDirections_ = true;
    glm::vec2 lastTargetPoint_{0.0f};
};

}  // namespace environment
