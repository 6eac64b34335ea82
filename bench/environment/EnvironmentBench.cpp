// The scene environment's per-frame costs, each beside its baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/EngineRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/rig/RigBrain.h"
#include "engine/rig/RigCollider.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "input/AllocationCounter.h"
#include "presentation/environment/GerstnerWavesScript.h"
#include "support/RatioReporter.h"

namespace {

// Reads the count again and divides the difference by the iterations, so 300 allocations over 100
// iterations show as 3. Take `before` right ahead of the timed loop and call this right after it:
// any allocation in between is charged to the frames.
void reportAllocations(benchmark::State& state, size_t before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

// `runtime` is declared first so that the engine exists before the constructor creates objects,
// and is destroyed last, after `waves` has been released.
struct Water {
    engine::EngineRuntime runtime;
    std::shared_ptr<environment::GerstnerWavesScript> waves;
    Water() {
        auto object = engine::GameObject::create("water");
        object->addComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::grid(99, 100);  // 10,000 vertices
        waves = object->addComponent<environment::GerstnerWavesScript>();
        // Set before the first frame starts the component. PlainWaveLoop sums exactly four waves,
        // so the two numbers must change together.
        waves->numberOfWaves = 4;
        engine::Player::runFrame();  // starts it: the waves are drawn and the mesh first seen
    }
};

// The component's frame: change check, the sum for every vertex, new vertices and normals.
void GerstnerWaves(benchmark::State& state) {
    Water water;
    double t = 0;
    // One untimed step first, so that whatever only the first call allocates stays out of the
    // count.
    water.waves->step(t);
    size_t before = bench::allocationCount();
    // Time moves on by a thirtieth of a second in each iteration, so no step repeats the time of
    // the one before.
    for (auto _ : state) water.waves->step(t += 1.0 / 30);
    reportAllocations(state, before);
}
BENCHMARK(GerstnerWaves)->Unit(benchmark::kMicrosecond);

// The limit: the same sums into an array, nothing else.
void PlainWaveLoop(benchmark::State& state) {
    // Supplies the same waves and base vertices as GerstnerWaves. `w` and `base` are references
    // into its component, so it must outlive the loop.
    Water water;
    const auto& w = water.waves->waves();
    const auto& base = water.waves->baseVertices();
    std::vector<glm::vec3> out(base.size());
    const float pi = 3.14159265358979f, speed = water.waves->speed;
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 30;
        for (size_t v = 0; v < base.size(); ++v) {
            float xo = 0, zo = 0, h = 0;
            for (int i = 0; i < 4; ++i) {
                float d = w.direction[i].x * base[v].x + w.direction[i].y * base[v].z;
                float phase = t * speed * w.omega[i];
                float s = std::sin(d - phase + pi);
                xo += w.direction[i].x / w.k[i] * w.amplitude[i] * s;
                zo += w.direction[i].y / w.k[i] * w.amplitude[i] * s;
                h += w.amplitude[i] * std::cos(pi * d - phase);
            }
            // The summed height replaces the vertex's own y, while the sideways sums are
            // subtracted from x and z.
            out[v] = {base[v].x - xo, h, base[v].z - zo};
        }
        // Nothing reads `out`, so without these two calls the compiler could drop the stores and
        // the sums behind them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainWaveLoop)->Unit(benchmark::kMicrosecond);

// A level of n boxes at a constant density (four units apart on average), casts straight
// down at random places.
struct Level {
    engine::EngineRuntime runtime;
    float side;
    // Gives each box 16 square units on average whatever n is: 10,000 boxes get a side of 400.
    // Only the number of boxes changes between sizes, not how crowded they are.
    explicit Level(int n) : side(std::sqrt(static_cast<float>(n)) * 4) {
        // The fixed seed gives the same layout for the same n each time the benchmark function is
        // called.
        std::minstd_rand random(7);
        std::uniform_real_distribution<float> where(0, side);
        for (int i = 0; i < n; ++i) {
            auto object = engine::GameObject::create("box");
            object->transform()->setPosition({where(random), 0, where(random)});
            object->addComponent<engine::BoxCollider>();
        }
        // Done once after the last box is placed, so this cost falls outside the timed loops.
        engine::Physics::syncTransforms();
    }
};

// Scattered: each cast somewhere else in the level (the memory's worst case). Following: the
// casts follow a point walking through the level, as a camera's casts follow its target.
template <bool Sphere, bool Scattered>
void Cast(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    // Must differ from the level's seed: with the same one, the scattered casts would draw the
    // same coordinates and come down on the boxes' own positions, one after another.
    std::minstd_rand random(11);
    std::uniform_real_distribution<float> where(0, level.side);
    std::uniform_real_distribution<float> step(-0.5f, 0.5f);
    glm::vec3 walker{level.side / 2, 10, level.side / 2};
    engine::RaycastHit hit;
    int64_t hits = 0;
    size_t before = bench::allocationCount();
    for (auto _ : state) {
        if (Scattered) {
            // Both branches draw two random numbers, so the drawing, which is timed too, weighs
            // about the same in either mode.
            walker = {where(random), 10, where(random)};
        } else {
            walker.x = glm::clamp(walker.x + step(random), 0.0f, level.side);
            walker.z = glm::clamp(walker.z + step(random), 0.0f, level.side);
        }
        glm::vec3 origin = walker;
        // From height 10 with a reach of 20, a cast passes the boxes' height of 0 and can go on to
        // -10.
        bool found = Sphere ? engine::Physics::sphereCast(origin, 0.5f, {0, -1, 0}, hit, 20, -1)
                            : engine::Physics::raycast(origin, {0, -1, 0}, hit, 20, -1);
        hits += found;
    }
    hit.collider.reset();
    reportAllocations(state, before);
    // The share of casts that found a box, from 0 to 1. It shows whether two runs did comparable
    // work.
    state.counters["hit rate"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
void Raycast(benchmark::State& state) { Cast<false, false>(state); }
void SphereCast(benchmark::State& state) { Cast<true, false>(state); }
void RaycastScattered(benchmark::State& state) { Cast<false, true>(state); }
void SphereCastScattered(benchmark::State& state) { Cast<true, true>(state); }
// The argument becomes part of the reported name, as in Raycast/1000, and main looks its ratios up
// by these names.
BENCHMARK(Raycast)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(SphereCast)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(RaycastScattered)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(SphereCastScattered)->Arg(1000)->Arg(10000)->Arg(100000);

// One late frame of the rig: four virtual cameras following and aiming at a target, each
// with the collider extension casting against a level of 10,000 boxes, and the brain.
void RigFrame(benchmark::State& state) {
    Level level(10000);
    auto target = engine::GameObject::create("target");
    target->transform()->setPosition({level.side / 2, 1, level.side / 2});
    auto targetTransform = std::static_pointer_cast<engine::Transform>(target->transform()->shared_from_this());
    for (int i = 0; i < 4; ++i) {
        auto object = engine::GameObject::create("vcam");
        // Starts the cameras side by side at x offsets of -6, -3, 0 and 3, each 8 above the target
        // and 20 behind it.
        object->transform()->setPosition(targetTransform->position() + glm::vec3(i * 3 - 6, 8, -20));
        auto camera = object->addComponent<engine::VirtualCamera>();
        // Priorities 10 to 13, so no two cameras tie.
        camera->priority = 10 + i;
        camera->follow = targetTransform;
        camera->lookAt = targetTransform;
        camera->framingTransposer().cameraDistance = 20;
        object->addComponent<engine::RigCollider>();
    }
    auto main = engine::GameObject::create("Main Camera");
    main->addComponent<engine::Camera>();
    auto brain = main->addComponent<engine::RigBrain>();
    // Ten updates ahead of the count keep first-time work out of the figures.
    for (int i = 0; i < 10; ++i) brain->manualUpdate();
    size_t before = bench::allocationCount();
    // Calls the brain directly instead of running a whole player frame, so the rest of the frame
    // is not timed.
    for (auto _ : state) brain->manualUpdate();
    reportAllocations(state, before);
}
BENCHMARK(RigFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Time of the first over time of the second: 3 would mean the component takes three times as
    // long as the bare sums.
    reporter.addRatio("water / plain loop", "GerstnerWaves", "PlainWaveLoop");
    // Growth with the level's size: the boxes increase 100 times, so a ratio near 1 means the cost
    // hardly depends on their number, while testing every box would push it towards 100.
    reporter.addRatio("raycast 100k / 1k", "Raycast/100000", "Raycast/1000");
    reporter.addRatio("raycast 10k / 1k", "Raycast/10000", "Raycast/1000");
    reporter.addRatio("sphere cast 100k / 1k", "SphereCast/100000", "SphereCast/1000");
    reporter.addRatio("sphere cast 10k / 1k", "SphereCast/10000", "SphereCast/1000");
    reporter.addRatio("scattered raycast 100k / 1k", "RaycastScattered/100000", "RaycastScattered/1000");
    reporter.addRatio("scattered sphere cast 100k / 1k", "SphereCastScattered/100000", "SphereCastScattered/1000");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
