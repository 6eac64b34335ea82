// loadUI of a package with a chain of 200 dependencies (P0 -> P1 -> ... -> P200) against 200
// plain loads of the descriptions P1 to P200 through AssetProxy, on one bundle of the
// package and a hand-driven clock. Each iteration runs frames until everything it loaded
// is released again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentRuntime.h"
#include "content/asset/AssetRequest.h"
#include "content/bundle/AutoReleaseTimer.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/Downloader.h"
#include "content/request/RecycleBin.h"
#include "content/request/RequestScheduler.h"
#include "engine/EngineRuntime.h"
#include "engine/app/Application.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/log/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "engine/ui/UiPackageFormat.h"
#include "engine/ui/UiToolkit.h"
#include "host/scene/SceneRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/loader/AssetProxy.h"
#include "resource/ui/UIManager.h"
#include "support/RatioReporter.h"

namespace fs = std::filesystem;

namespace {

// Builds one bundle of package descriptions in a temporary folder, then times two ways of loading
// from it. Each benchmark function sets up a fresh content system over that bundle, requests its
// loads, and steps frames by hand until the callbacks have come. It then gives everything back and
// runs on until nothing is loaded, so the next iteration starts cold. The bundle and manifest are
// built once per process and shared, and main deletes the folder after the last run.
constexpr int kChain = 200;

std::string packageName(int i) { return "P" + std::to_string(i); }
std::string descriptionAddress(int i) {
    return resource::UIManager::pathOf(packageName(i)) + std::string(engine::ui::kDescriptionSuffix);
}

// The manifest and the hash describe the same bundle file. Host needs them to agree, as it lists
// the hash among the shipped assets.
struct Package {
    fs::path folder;
    std::shared_ptr<content::Manifest> manifest;
    std::string hash;
};

// Built on the first call and kept until the process ends. The engine in the lambda is gone before
// the function returns, so it never overlaps the one inside Host, whose argument is evaluated
// first.
const Package& package() {
    static Package p = [] {
        engine::EngineRuntime engine;
        Package made;
        // The process id keeps two benchmark processes running at once out of each other's folder.
        made.folder = fs::temp_directory_path() / ("bench_ui_" + std::to_string(::getpid()));
        fs::create_directories(made.folder / "Bundles" / "bench");
        engine::BundleWriter writer("ui");
        made.manifest = std::make_shared<content::Manifest>();
        std::vector<std::string> addresses;
        for (int i = 0; i <= kChain; ++i) addresses.push_back(descriptionAddress(i));
        // The order is by text, so P10 comes before P2 and a position in the list no longer tells
        // the package number.
        std::sort(addresses.begin(), addresses.end());
        for (const auto& address : addresses) {
            // Recovers the number from the digits after the last "/P"; stoi stops at the first
            // character that is not a digit.
            int i = std::stoi(address.substr(address.rfind("/P") + 2));
            // P0 names P1, P1 names P2, and so on; P200 gets an empty object, which ends the
            // chain.
            std::string source = i < kChain ? "{\"dependencies\": [\"" + packageName(i + 1) + "\"]}" : "{}";
            std::string error;
            writer.addText(address, *engine::ui::compilePackageSource(source, packageName(i), "UI", error));
            content::ManifestAsset asset;
            asset.path = address;
            // Index 0 is the single bundle, added to the manifest after this loop.
            asset.bundleIndex = 0;
            made.manifest->addAsset(asset);
        }
        std::string bytes;
        if (!writer.build(bytes) || !writer.writeFile((made.folder / "Bundles" / "bench" / "ui.bundle").string(), {}))
            std::abort();
        content::ManifestBundle bundle;
        bundle.bundleName = "ui";
        bundle.file = "ui.bundle";
        // Hash and size are both taken from the bytes that build filled in, so this has to follow
        // the build.
        bundle.hash = made.hash = content::Utility::computeHash(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        bundle.size = bytes.size();
        made.manifest->addBundle(bundle);
        return made;
    }();
    return p;
}

// The content system as the boot leaves it, over the one bundle.
class Host {
public:
    // The runtime members are constructed before this body runs, so the static settings below find
    // them in place. The library may call a benchmark function several times while it settles on
    // an iteration count, and each call sets all of this up again.
    explicit Host(const Package& p) {
        engine::Time::setSource(clock_);
        engine::Application::setStreamingAssetsPath(p.folder.string());
        engine::Application::setPersistentDataPath((p.folder / "data").string());
        engine::Application::setPlaying(true);
        content::Assets::reset();
        content::Assets::setChannel("bench");
        auto version = std::make_shared<content::Version>();
        version->name = "bench";
        version->file = "bench.json";
        // The version is new for each Host, but the manifest is the shared one.
        version->manifest = p.manifest;
        auto versions = std::make_shared<content::Versions>();
        versions->set(version);
        content::Assets::setVersions(versions);
        auto shipped = std::make_shared<content::PackageAssets>();
        shipped->setData({p.hash});
        content::Assets::setPackageAssets(shipped);
        engine::Scenes::setActiveScene(engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene"));
        content::RequestScheduler::enable();
        content::RecycleBin::enable();
        content::Downloader::enable();
        content::AutoReleaseTimer::enable();
        // One frame passes before the timed loop starts, so it is not part of the measurement.
        frame();
    }
    // The clock moves before the frame runs, so the frame sees the new time. Thirty calls make one
    // second of engine time, however fast they execute.
    void frame() {
        clock_->advance(1.0 / 30);
        engine::Player::runFrame();
    }
    // Waits for all three counts to reach zero, with no limit on the frames. Callers must give up
    // their packages or handles first, or this would not end.
    void runUntilReleased() {
        while (content::AssetRequest::loadedCount() != 0 || content::RecycleBin::recyclableCount() != 0 ||
               !engine::AssetBundle::allLoaded().empty())
            frame();
    }

private:
    engine::EngineRuntime engine_;
    content::ContentRuntime content_;
    host::SceneRuntime scenes_;
    resource::ResourceRuntime resource_;
    std::shared_ptr<engine::ManualTimeSource> clock_ = std::make_shared<engine::ManualTimeSource>();
};

void BM_LoadUIChain(benchmark::State& state) {
    Host host(package());
    int64_t frames = 0;
    for (auto _ : state) {
        bool ready = false;
        // The callback writes to a local by reference, which is valid because the loop below does
        // not leave this scope before it has been called.
        resource::UIManager::loadUI(packageName(0), {[&](const resource::UIManager::Package&) { ready = true; }, nullptr});
        while (!ready) host.frame(), ++frames;
        // The root and its 200 dependencies make 201. RatioReporter takes no time from a run
        // marked with an error, so an incomplete chain does not enter the ratio.
        if (engine::ui::UiToolkit::packages().list().size() != kChain + 1) state.SkipWithError("the chain is incomplete");
        resource::UIManager::removeUIPkg(packageName(0));
        // Takes every name of the chain out of the toolkit, not just the root, so that the next
        // iteration has to load all 201 again.
        for (int i = 0; i <= kChain; ++i) engine::ui::UiToolkit::packages().remove(packageName(i));
        // Releasing is inside the timed loop, so it counts towards the time, but these frames are
        // not added to the "frames" counter.
        host.runUntilReleased();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadUIChain)->Unit(benchmark::kMillisecond);

// Starts at P1, so there are 200 loads. All are requested before the first frame, whereas a
// description in the chain names only the next one.
void BM_AssetProxyLoads(benchmark::State& state) {
    Host host(package());
    int64_t frames = 0;
    std::vector<std::shared_ptr<resource::AutoRes>> handles;
    for (auto _ : state) {
        int done = 0;
        for (int i = 1; i <= kChain; ++i)
            resource::AssetProxy::Load(descriptionAddress(i), [&](const std::shared_ptr<resource::AutoRes>& handle) {
                // Keeping the handle holds on to the load until it is disposed below.
                handles.push_back(handle);
                ++done;
            }, nullptr);
        while (done < kChain) host.frame(), ++frames;
        // Dispose comes before the wait, which needs the loaded count to fall to zero. Clearing
        // the vector keeps its capacity for the next iteration.
        for (auto& handle : handles) handle->Dispose();
        handles.clear();
        host.runUntilReleased();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AssetProxyLoads)->Unit(benchmark::kMillisecond);

}  // namespace

// Both benchmarks are registered in milliseconds, which the ratio depends on, because the reporter
// stores each time in the benchmark's own unit.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Log::setStderrThreshold(engine::LogSeverity::Warning);  // one loadUI line an iteration
    RatioReporter reporter;
    reporter.addRatio("loadUI chain of 200 / 200 AssetProxy loads", "BM_LoadUIChain", "BM_AssetProxyLoads");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code form does not throw if the folder cannot be removed, so a failed cleanup
    // leaves the exit code at 0.
    fs::remove_all(package().folder, ignored);
    return 0;
}
