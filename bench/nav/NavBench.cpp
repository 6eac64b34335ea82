// Two levels of 100,000 source triangles each: one whose built navigation mesh has about
// 100,000 triangles, for the queries, and one built again and again:
// - get_map_rand_pos (reads the built triangulation in place) against Detour's own random
//   point query and against copying the triangulation, which a per-call copy would cost;
// - GetAroundPositionOnMesh against Detour's nearest-polygon query at the same points;
// - the rebuild on the worker thread while the main thread runs frames paced at 30 a
//   second: the worst main-thread frame against the 1/30 s budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/EngineRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "support/RatioReporter.h"
#include "util/data/UtilProxy.h"
#include "util/toolbox/HostTool.h"

namespace {

constexpr int quadsX = 250, quadsZ = 200;  // 100,000 source triangles per level

struct Engine {
    engine::EngineRuntime runtime;
    std::shared_ptr<engine::ManualTimeSource> clock = std::make_shared<engine::ManualTimeSource>();
    Engine() { engine::Time::setSource(clock); }
    ~Engine() { engine::Time::setSource(nullptr); }
};

Engine& host() {
    static Engine value;
    return value;
}

struct Level {
    std::shared_ptr<engine::GameObject> root;
    std::shared_ptr<engine::NavMeshSurface> surface;
    std::vector<glm::vec3> probes;

    // A terrain of quadsX x quadsZ quads `spacing` apart whose height is height(x, z) at
    // vertex (x, z); its mesh is built before anything is measured.
    Level(float spacing, float (*height)(int, int)) {
        host();
        root = engine::GameObject::create("level");
        root->setActive(false);
        surface = root->addComponent<engine::NavMeshSurface>();
        auto source = root->addComponent<engine::NavMeshSource>();
        for (int z = 0; z <= quadsZ; ++z)
            for (int x = 0; x <= quadsX; ++x) source->vertices.emplace_back(x * spacing, height(x, z), z * spacing);
        const int row = quadsX + 1;
        for (int z = 0; z < quadsZ; ++z)
            for (int x = 0; x < quadsX; ++x) {
                const int a = z * row + x, b = a + 1, c = a + row + 1, d = a + row;
                source->indices.insert(source->indices.end(), {a, c, b, a, d, c});
            }
        root->setActive(true);                  // starts the level's build on a worker
        engine::NavMesh::settlePendingBuilds();  // and waits for it outside any measurement
        std::mt19937 random(5);
        std::uniform_real_distribution<float> px(0, quadsX * spacing), pz(0, quadsZ * spacing), py(-3, 3);
        for (int i = 0; i < 4096; ++i) probes.emplace_back(px(random), py(random), pz(random));
    }
    // Puts this level's mesh in place (the other level's builds replace it).
    Level& inPlace() {
        engine::NavMesh::install(surface->data(), surface.get());
        return *this;
    }
};

// Bumpy ground over 950 x 760 units: about 100,000 triangles once built, for the queries.
Level& queryLevel() {
    static Level value(3.8f, [](int x, int z) { return std::sin(x * 1.5f) * std::cos(z * 1.3f); });
    return value.inPlace();
}

// Rolling ground over 250 x 200 units, for the builds.
Level& buildLevel() {
    static Level value(1.0f, [](int x, int z) { return 1.5f * std::sin(x * 0.21f) * std::cos(z * 0.17f); });
    return value;
}

void BM_GetMapRandPos(benchmark::State& state) {
    queryLevel();
    for (auto _ : state) benchmark::DoNotOptimize(util::UtilProxy::get_map_rand_pos());
    state.counters["triangles"] = static_cast<double>(engine::NavMesh::triangulation().triangleCount());
}
BENCHMARK(BM_GetMapRandPos);

float unitRandom() {
    static std::mt19937 random(9);
    return std::uniform_real_distribution<float>(0, 1)(random);
}

void BM_DetourFindRandomPoint(benchmark::State& state) {
    queryLevel();
    dtNavMeshQuery& query = engine::NavMesh::current()->detourQuery();
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float point[3];
    for (auto _ : state) {
        query.findRandomPoint(&filter, unitRandom, &ref, point);
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_DetourFindRandomPoint);

void BM_CopyTriangulation(benchmark::State& state) {
    queryLevel();
    for (auto _ : state) {
        engine::NavMeshTriangulation copy = engine::NavMesh::triangulation();
        benchmark::DoNotOptimize(copy.indices.data());
    }
}
BENCHMARK(BM_CopyTriangulation);

void BM_GetAroundPositionOnMesh(benchmark::State& state) {
    auto& probes = queryLevel().probes;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(util::HostTool::GetAroundPositionOnMesh(probes[i], 4, -1));
        i = (i + 1) % probes.size();
    }
}
BENCHMARK(BM_GetAroundPositionOnMesh);

void BM_DetourFindNearestPoly(benchmark::State& state) {
    auto& probes = queryLevel().probes;
    dtNavMeshQuery& query = engine::NavMesh::current()->detourQuery();
    dtQueryFilter filter;
    const float extents[3] = {4, 4, 4};
    size_t i = 0;
    for (auto _ : state) {
        dtPolyRef ref = 0;
        float nearest[3];
        query.findNearestPoly(&probes[i].x, extents, &filter, &ref, nearest);
        benchmark::DoNotOptimize(nearest);
        i = (i + 1) % probes.size();
    }
}
BENCHMARK(BM_DetourFindNearestPoly);

// One rebuild per iteration, started inside a frame; frames run every 1/30 s until it has
// been put in place. Reported: the worst frame and the build's wall time, in milliseconds.
void BM_RebuildWhileFramesRun(benchmark::State& state) {
    auto& l = buildLevel();
    using clock = std::chrono::steady_clock;
    const auto budget = std::chrono::duration<double>(1.0 / 30);
    double worst = 0, wall = 0, frames = 0;
    for (auto _ : state) {
        bool done = false;
        bool started = false;
        const auto begin = clock::now();
        auto slot = begin;
        while (!done) {
            const auto frameStart = clock::now();
            host().clock->advance(1.0 / 30);
            if (!started) {
                util::UtilProxy::UpdateNavMesh(l.surface.get(), [&] { done = true; });
                started = true;
            }
            engine::Player::runFrame();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(clock::now() - frameStart).count());
            ++frames;
            slot += std::chrono::duration_cast<clock::duration>(budget);
            std::this_thread::sleep_until(slot);
        }
        wall += std::chrono::duration<double, std::milli>(clock::now() - begin).count();
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_per_budget"] = worst / (1000.0 / 30);
    state.counters["build_wall_ms"] = wall / static_cast<double>(state.iterations());
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RebuildWhileFramesRun)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same build on the calling thread: what the main thread would stall for.
void BM_BuildOnTheCallingThread(benchmark::State& state) {
    auto& l = buildLevel();
    for (auto _ : state) benchmark::DoNotOptimize(l.surface->buildNavMesh());
    state.counters["source_triangles"] = quadsX * quadsZ * 2;
}
BENCHMARK(BM_BuildOnTheCallingThread)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.addRatio("get_map_rand_pos / Detour findRandomPoint time ratio", "BM_GetMapRandPos", "BM_DetourFindRandomPoint");
    reporter.addRatio("copying the triangulation / get_map_rand_pos time ratio", "BM_CopyTriangulation", "BM_GetMapRandPos");
    reporter.addRatio("GetAroundPositionOnMesh / Detour findNearestPoly time ratio", "BM_GetAroundPositionOnMesh",
                      "BM_DetourFindNearestPoly");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
