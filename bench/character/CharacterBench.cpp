// Dressing a 60-bone skeleton with ten parts loaded from the content (the skin system: load,
// attach, rebind by name), against loading the same skeleton and parts as plain template
// instances (the baseline), each to completion and released again. Then, once dressed,
// re-dressing from the shared part pool 10,000 times, and opening and hiding a pooled UI
// model view 10,000 times with one placeholder: the counters give the loads, heap
// allocations, render textures and images made after the first round (all goals: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>
#include <chrono>

#include "content/ContentRuntime.h"
#include "content/config/Assets.h"
#include "content/config/LauncherParam.h"
#include "content/init/AssetsBundleSystemInitialize.h"
#include "engine/EngineRuntime.h"
#include "engine/app/Application.h"
#include "engine/render/RenderComponentTypes.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Player.h"
#include "engine/time/Routines.h"
#include "engine/time/Time.h"
#include "engine/ui/UiObjects.h"
#include "host/scene/SceneRuntime.h"
#include "presentation/character/CharacterRuntime.h"
#include "presentation/character/PartPool.h"
#include "presentation/character/SkinManager.h"
#include "presentation/modelview/ModelViewRuntime.h"
#include "presentation/modelview/UIModelProxy.h"
#include "resource/ResourceRuntime.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/AddressableMgr.h"
#include "support/RatioReporter.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using presentation::SkinManager;

constexpr int kParts = 10;
const char* const kSkeleton = "Assets/Bench/Skeleton.prefab";

std::string partAddress(int k) { return "Assets/Bench/Outfit/Piece" + std::to_string(k) + ".prefab"; }

// The owners and the content start-up, as the host has them once booted.
class Host {
public:
    Host() {
        engine::registerRenderComponentTypes();
        data_ = fs::temp_directory_path() / ("gamehost-bench-character-" + std::to_string(::getpid()));
        engine::Time::setSource(clock_);
        engine::Application::setStreamingAssetsPath(GAMEHOST_BENCH_CHARACTER_PACKAGE);
        engine::Application::setDataPath(GAMEHOST_BENCH_CHARACTER_PACKAGE);
        engine::Application::setPersistentDataPath((data_ / "data").string());
        engine::Application::setTemporaryCachePath((data_ / "cache").string());
        engine::Application::setPlaying(true);
        content::Assets::reset();
        content::LauncherParam::reload();
        engine::Scenes::setActiveScene(engine::Scenes::createScene("Start"));
        auto routine = engine::Routines::start(content::AssetsBundleSystemInitialize::instance().init());
        // The package's catalogue files are read by the web layer's worker: wait for it.
        for (int i = 0; i < 10000 && !routine.isDone(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!routine.isDone()) std::fprintf(stderr, "the content start-up did not finish\n");
    }
    ~Host() { removeScratch(); }
    void removeScratch() {
        std::error_code ignored;
        fs::remove_all(data_, ignored);
    }
    void frame() {
        clock_->advance(1.0 / 30);
        engine::Player::runFrame();
    }
    template <class Done>
    void until(Done done) {
        for (int i = 0; i < 600 && !done(); ++i) frame();
    }
    // Frames until every released handle and request is gone.
    void settle() {
        for (int i = 0; i < 10; ++i) frame();
    }

private:
    std::shared_ptr<engine::ManualTimeSource> clock_ = std::make_shared<engine::ManualTimeSource>();
    engine::EngineRuntime engine_;
    content::ContentRuntime content_;
    host::SceneRuntime scenes_;
    resource::ResourceRuntime resource_;
    presentation::CharacterRuntime characters_;
    presentation::ModelViewRuntime views_;
    fs::path data_;
};

// One host for the whole run, as the application has one.
Host& sharedHost() {
    static Host host;
    return host;
}

SkinManager::PartConfig allParts() {
    SkinManager::PartConfig parts;
    for (int k = 0; k < kParts; ++k) parts.emplace_back("Part" + std::to_string(k), partAddress(k));
    return parts;
}

void BM_DressFromContent(benchmark::State& state) {
    Host& host = sharedHost();
    auto parts = allParts();
    for (auto _ : state) {
        auto skeleton = resource::AddressableMgr::loadAsset1(kSkeleton);
        SkinManager::init(1, skeleton, parts, false);
        auto character = SkinManager::find(1);
        host.until([&] { return character->loadsInFlight() == 0; });
        if (!character->getSkin("Part9")) state.SkipWithError("not dressed");
        SkinManager::remove(1);
        skeleton->Dispose();
        host.settle();
    }
}

void BM_PlainTemplatesBaseline(benchmark::State& state) {
    Host& host = sharedHost();
    for (auto _ : state) {
        auto skeleton = resource::AddressableMgr::loadAsset1(kSkeleton);
        std::vector<std::shared_ptr<resource::AutoRes>> handles;
        for (int k = 0; k < kParts; ++k)
            resource::AddressableMgr::loadAsset(
                {.address = partAddress(k), .action = [&](const std::shared_ptr<resource::AutoRes>& handle, const std::any&) {
                     handles.push_back(handle);
                 }});
        host.until([&] { return handles.size() == kParts; });
        for (auto& handle : handles)
            if (handle) handle->Dispose();
        skeleton->Dispose();
        host.settle();
    }
}

// Every part taken off (into the pool) and put on again (from it) per round.
void BM_RedressFromPool(benchmark::State& state) {
    Host& host = sharedHost();
    auto skeleton = resource::AddressableMgr::loadAsset1(kSkeleton);
    SkinManager::init(1, skeleton, allParts(), false);
    auto character = SkinManager::find(1);
    host.until([&] { return character->loadsInFlight() == 0; });
    std::vector<std::string> names, addresses;
    for (int k = 0; k < kParts; ++k) {
        names.push_back("Part" + std::to_string(k));
        addresses.push_back(partAddress(k));
    }
    auto round = [&] {
        for (int k = 0; k < kParts; ++k) {
            character->removeSkin(names[k]);
            character->changeSkin(names[k], addresses[k], 1);
        }
    };
    round();  // the first round may size the pool's and the lists' storage
    int32_t tasksBefore = resource::AddressableMgr::nextTaskKey();
    long long allocationsBefore = allocations.load();
    long long rounds = 0;
    for (auto _ : state) {
        round();
        ++rounds;
    }
    long long allocated = allocations.load() - allocationsBefore;  // before the counters' own
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["loads_after_first"] = resource::AddressableMgr::nextTaskKey() - tasksBefore;
    state.counters["allocations_after_first"] = static_cast<double>(allocated);
    SkinManager::remove(1);
    skeleton->Dispose();
    host.settle();
}

// Opening and hiding one pooled view with the same placeholder.
void BM_ReopenPooledUIModel(benchmark::State& state) {
    Host& host = sharedHost();
    auto graph = engine::GameObject::create("graph")->addComponent<engine::ui::UiGraph>();
    graph->width = graph->height = 256.0f;
    auto settings = [&] {
        presentation::UIModel::Settings s;
        s.graph = graph;
        return s;
    };
    auto view = presentation::UIModelProxy::show(kSkeleton, settings());
    host.until([&] { return view->renderModel != nullptr; });
    presentation::UIModelProxy::hide(view, false);
    int32_t tasksBefore = resource::AddressableMgr::nextTaskKey();
    size_t texturesBefore = presentation::UIModel::renderTexturesCreated();
    size_t imagesBefore = presentation::UIModel::imagesCreated();
    bool same = true;
    for (auto _ : state) {
        auto again = presentation::UIModelProxy::show(kSkeleton, settings());
        same = same && again == view;
        presentation::UIModelProxy::hide(again, false);
    }
    state.counters["same_view"] = same;
    state.counters["loads_after_first"] = resource::AddressableMgr::nextTaskKey() - tasksBefore;
    state.counters["textures_after_first"] = static_cast<double>(presentation::UIModel::renderTexturesCreated() - texturesBefore);
    state.counters["images_after_first"] = static_cast<double>(presentation::UIModel::imagesCreated() - imagesBefore);
    view->hide(true);
    host.settle();
}

BENCHMARK(BM_DressFromContent)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5);
BENCHMARK(BM_PlainTemplatesBaseline)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5);
BENCHMARK(BM_RedressFromPool)->Unit(benchmark::kMicrosecond)->Iterations(10000);
BENCHMARK(BM_ReopenPooledUIModel)->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    reporter.addRatio("dressing / plain templates (goal: at most 1.5)", "BM_DressFromContent", "BM_PlainTemplatesBaseline");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The shared host's scratch folder goes now: static destruction at exit may not reach it.
    sharedHost().removeScratch();
    return 0;
}
