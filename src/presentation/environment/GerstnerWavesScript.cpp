/*
 * Moves a mesh's vertices as a sum of waves whose parameters are drawn at random. start fills all
 * the wave slots; each update then calls step, which redraws the groups whose public parameters
 * changed, displaces the remembered base vertices and writes the result to the mesh. The last...
 * values are the reference for the change check, so remember must follow every round of draws.
 */
#include "presentation/environment/GerstnerWavesScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace environment {
namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// The drawn waves and the base vertices are not copied: the copy draws its own in start and takes
// its base from the mesh at its first step.
std::shared_ptr<engine::Component> GerstnerWavesScript::clone() const {
    auto copy = std::make_shared<GerstnerWavesScript>();
    copy->setEnabled(enabled());
    copy->numberOfWaves = numberOfWaves;
    copy->speed = speed;
    copy->maxAmplitude = maxAmplitude;
    copy->minAmplitude = minAmplitude;
    copy->maxLambda = maxLambda;
    copy->targetPoint = targetPoint;
    copy->useRandomDirections = useRandomDirections;
    copy->g = g;
    copy->waterDepth = waterDepth;
    return copy;
}

float GerstnerWavesScript::uniform(float low, float high) {
    // The distribution requires low <= high. Equal, reversed or NaN bounds return `low` instead,
    // so a maxLambda of 1.5 gives every wave length 2.
    if (!(low < high)) return low;
    return std::uniform_real_distribution<float>(low, high)(random_);
}

// k and omega derive from lambda, so the three are set together. omega follows the water-wave
// dispersion relation sqrt(g k tanh(k depth)): with lambda 8, g 9.81 and depth 10, k is about
// 0.785 and omega about 2.78.
void GerstnerWavesScript::drawLambda(int32_t i) {
    waves_.lambda[i] = uniform(2, maxLambda);
    waves_.k[i] = 2 * kPi / waves_.lambda[i];
    waves_.omega[i] = std::sqrt(g * waves_.k[i] * std::tanh(waves_.k[i] * waterDepth));
}

void GerstnerWavesScript::drawAmplitude(int32_t i) { waves_.amplitude[i] = uniform(minAmplitude, maxAmplitude); }

void GerstnerWavesScript::drawDirection(int32_t i) {
    if (useRandomDirections) {
        waves_.direction[i] = {uniform(-2, 2), uniform(-2, 2)};
    } else {
        // Within 20 % either side of the target point.
        auto near = [this](float v) { return uniform(std::min(v * 0.8f, v * 1.2f), std::max(v * 0.8f, v * 1.2f)); };
        // Sorting the two bounds matters for negative coordinates: -1 gives -0.8 and -1.2, which
        // have to be swapped to form a range.
        waves_.direction[i] = {near(targetPoint.x), near(targetPoint.y)};
    }
}

void GerstnerWavesScript::remember() {
    lastMaxLambda_ = maxLambda;
    lastWaterDepth_ = waterDepth;
    lastMaxAmplitude_ = maxAmplitude;
    lastMinAmplitude_ = minAmplitude;
    lastUseRandomDirections_ = useRandomDirections;
    lastTargetPoint_ = targetPoint;
}

void GerstnerWavesScript::start() {
    // Fills all 100 slots, not just numberOfWaves, so the count can be raised later without new
    // draws.
    for (int32_t i = 0; i < MaxWaveCount; ++i) {
        drawLambda(i);
        drawAmplitude(i);
        drawDirection(i);
    }
    remember();
}

void GerstnerWavesScript::applyChanges() {
    glm::vec2 moved = targetPoint - lastTargetPoint_;
    // Depth enters omega, so a new depth redraws the wavelengths as well.
    bool lambdaChanged = maxLambda != lastMaxLambda_ || waterDepth != lastWaterDepth_;
    bool amplitudeChanged = maxAmplitude != lastMaxAmplitude_ || minAmplitude != lastMinAmplitude_;
    // Compares the squared distance: the target has to move about 0.00001 or more to count as
    // changed.
    bool directionChanged = useRandomDirections != lastUseRandomDirections_ || glm::dot(moved, moved) >= 9.9999994e-11f;
    for (int32_t i = 0; i < MaxWaveCount; ++i) {
        if (lambdaChanged) drawLambda(i);
        if (amplitudeChanged) drawAmplitude(i);
        if (directionChanged) drawDirection(i);
    }
    remember();
}

void GerstnerWavesScript::update() { step(engine::Time::time()); }

void GerstnerWavesScript::step(double time) {
    applyChanges();
    auto object = gameObject();
    if (!object) return;
    auto filter = object->getComponent<engine::MeshFilter>();
    if (!filter) filter = object->addComponent<engine::MeshFilter>();
    // An empty mesh stands in for a missing one; it has no vertices, so the loops below do
    // nothing.
    if (!filter->sharedMesh) {
        engine::Log::info("Mesh is null");
        filter->sharedMesh = std::make_shared<engine::Mesh>();
    }
    engine::Mesh& mesh = *filter->sharedMesh;
    // Taken once, before the first write. Later frames start from this copy because the mesh then
    // holds moved vertices, and reading those back would pile up the offsets.
    if (!haveBase_) {
        base_ = mesh.vertices();
        moved_.resize(base_.size());
        haveBase_ = true;
    }
    const float t = static_cast<float>(time);
    // numberOfWaves is public and may hold anything by now; the clamp keeps the index inside the
    // arrays.
    const int32_t count = std::clamp(numberOfWaves, 0, MaxWaveCount);
    for (size_t v = 0; v < base_.size(); ++v) {
        const float x = base_[v].x, z = base_[v].z;
        float xOffset = 0, zOffset = 0, height = 0;
        for (int32_t i = 0; i < count; ++i) {
            const glm::vec2 d = waves_.direction[i];
            const float a = waves_.amplitude[i], k = waves_.k[i], phase = t * speed * waves_.omega[i];
            const float along = d.x * x + d.y * z;
            // Adding pi flips the sine's sign, and the offsets are subtracted below, so the two
            // cancel. With d = (1, 0) and along - phase = pi/2, s is -1, xOffset is -a/k and the
            // vertex moves by +a/k in x.
            const float s = std::sin(along - phase + kPi);
            xOffset += d.x / k * a * s;
            zOffset += d.y / k * a * s;
            height += a * std::cos(kPi * along - phase);
        }
        // The height replaces the base vertex's y instead of adding to it, so the surface swings
        // around y = 0.
        moved_[v] = {x - xOffset, height, z - zOffset};
    }
    mesh.setVertices(moved_);
    // Has to follow setVertices, since the normals depend on the new positions.
    mesh.recalculateNormals();
}

}  // namespace environment
