// Loading N text assets spread over 100 bundles through AssetProxy.Load, from a Lua loop,
// to completion (every callback has its handle), then disposing of every handle and
// running frames until the recycle bin has let everything go (requests disposed of,
// assets unloaded, bundles closed). Against it, in the same run: reading the same entries'
// bytes straight from the bundle files with pread, each into a string of its own.
//
// Prints the cost per asset for each N and the two ratios the goals name: 100,000 against
// 1,000 (flat cost per asset), and loader against file reads at 10,000.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bridge/BridgeRuntime.h"
#include "content/ContentRuntime.h"
#include "content/asset/AssetRequest.h"
#include "content/bundle/AutoReleaseTimer.h"
#include "content/bundle/BundleRequest.h"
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
#include "engine/bundle/BundleToc.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "host/scene/SceneRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/handle/ResourcesManager.h"
#include "script/startup/LuaHelper.h"
#include "bridge/vm/Lua.h"
#include "support/RatioReporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 100;
constexpr int kAssetCounts[] = {1000, 10000, 100000};

struct EntryRange {
    uint64_t offset;
    uint32_t size;
};

struct Package {
    fs::path folder;  // <folder>/Bundles/bench/<bundle files>
    std::vector<std::string> addresses;
    std::vector<std::string> files;                 // per bundle
    std::vector<std::vector<EntryRange>> ranges;    // per bundle
    std::shared_ptr<content::Manifest> manifest;
    std::vector<std::string> hashes;
};

std::string md5(const std::string& bytes) {
    return content::Utility::computeHash(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// N entries of 64 to 1024 bytes (compiled chunks, small JSON), N / 100 per bundle.
std::map<int, Package>& packages() {
    static std::map<int, Package> built;
    return built;
}

const Package& package(int assets) {
    auto& built = packages();
    auto found = built.find(assets);
    if (found != built.end()) return found->second;
    engine::EngineRuntime engine;  // the bundles are opened once to note their entries
    Package p;
    p.folder = fs::temp_directory_path() / ("bench_resource_" + std::to_string(::getpid()) + "_" + std::to_string(assets));
    fs::create_directories(p.folder / "Bundles" / "bench");
    p.manifest = std::make_shared<content::Manifest>();
    std::mt19937 random(42);
    for (int b = 0; b < kBundles; ++b) {
        engine::BundleWriter writer("bench_" + std::to_string(b));
        std::vector<std::string> names;
        for (int i = b; i < assets; i += kBundles) {
            std::string name = "Assets/Bench/b" + std::to_string(b) + "/entry_" + std::to_string(i) + ".bytes";
            std::string bytes(64 + random() % 961, '\0');
            for (auto& c : bytes) c = static_cast<char>(random());
            writer.addText(name, std::move(bytes));
            names.push_back(std::move(name));
        }
        std::string bytes;
        if (!writer.build(bytes)) std::abort();
        std::string file = "bench_" + std::to_string(b) + ".bundle";
        fs::path path = p.folder / "Bundles" / "bench" / file;
        if (!writer.writeFile(path.string(), {})) std::abort();

        content::ManifestBundle bundle;
        bundle.bundleName = "bench_" + std::to_string(b);
        bundle.file = file;
        bundle.hash = md5(bytes);
        bundle.size = bytes.size();
        p.manifest->addBundle(bundle);
        p.hashes.push_back(bundle.hash);
        for (auto& name : names) {
            content::ManifestAsset asset;
            asset.path = name;
            asset.bundleIndex = b;
            p.manifest->addAsset(asset);
            p.addresses.push_back(std::move(name));
        }
        auto opened = engine::AssetBundle::open(path.string(), 0).bundle;
        std::vector<EntryRange> ranges;
        for (const auto& entry : opened->toc().entries()) ranges.push_back({entry.offset, entry.size});
        opened->unload(true);
        p.files.push_back(path.string());
        p.ranges.push_back(std::move(ranges));
    }
    return built.emplace(assets, std::move(p)).first->second;
}

// A host as the Launcher leaves it: content components on, the catalogue installed, a VM
// with the script API. The clock is hand-driven, so no frame runs out of budget: the
// scheduler's limit of requests in progress paces the work, as it does on a device.
class Host {
public:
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
        version->manifest = p.manifest;
        auto versions = std::make_shared<content::Versions>();
        versions->set(version);
        content::Assets::setVersions(versions);
        auto shipped = std::make_shared<content::PackageAssets>();
        shipped->setData(p.hashes);
        content::Assets::setPackageAssets(shipped);
        engine::Scenes::setActiveScene(engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene"));
        content::RequestScheduler::enable();
        content::RecycleBin::enable();
        content::Downloader::enable();
        content::AutoReleaseTimer::enable();
        frame();
        script::LuaHelper::setAssetLoader([](const std::string&) { return std::nullopt; });
        script::LuaHelper::Instance().init(false);
        lua(R"(
            names, handles, done = {}, {}, 0
            local function loaded(handle, index)
                handles[index] = handle
                done = done + 1
            end
            function loadAll()
                done = 0
                for i = 1, #names do AssetProxy.Load(names[i], i, loaded) end
            end
            function disposeAll()
                for i = 1, #handles do handles[i]:Dispose(); handles[i] = nil end
            end
            -- Loads the first `count` names, or loads and disposes of the names after them.
            function loadFirst(count)
                done = 0
                for i = 1, count do AssetProxy.Load(names[i], i, loaded) end
            end
            function loadAfter(first)
                done = 0
                for i = first + 1, #names do AssetProxy.Load(names[i], i, loaded) end
            end
            function disposeAfter(first)
                for i = first + 1, #names do handles[i]:Dispose(); handles[i] = nil end
            end
        )");
        auto table = script::Lua::luaState->doString("return names").front().asTable();
        for (size_t i = 0; i < p.addresses.size(); ++i)
            table.set(std::to_string(i + 1), bridge::LuaValue(p.addresses[i]));
        lua("local copy = {} for k, v in pairs(names) do copy[tonumber(k)] = v end names = copy");
        doneCount_ = script::Lua::luaState->doString("return function() return done end").front().asFunction();
    }
    ~Host() {
        doneCount_ = {};
        script::Lua::Shutdown();
    }

    void frame() {
        clock_->advance(1.0 / 30);
        engine::Player::runFrame();
    }
    void lua(const std::string& code) { script::Lua::luaState->doString(code, "=bench"); }
    double done() { return doneCount_.invoke({}).front().asNumber(); }
    bool released() const {
        return releasedBut(0) && resource::ResourcesManager::watchedCount() == 0 &&
               engine::AssetBundle::allLoaded().empty();
    }
    // Everything let go but the `held` requests still in use.
    bool releasedBut(size_t held) const {
        return content::AssetRequest::loadedCount() == held && content::RecycleBin::recyclableCount() == 0 &&
               content::RecycleBin::progressingCount() == 0 && content::RecycleBin::unUsedAssetCount() == 0;
    }

private:
    engine::EngineRuntime engine_;
    bridge::BridgeRuntime bridge_;
    content::ContentRuntime content_;
    host::SceneRuntime scenes_;
    resource::ResourceRuntime resource_;
    bridge::LuaFunction doneCount_;
    std::shared_ptr<engine::ManualTimeSource> clock_ = std::make_shared<engine::ManualTimeSource>();
};

void BM_AssetProxyLoadAndRelease(benchmark::State& state) {
    const int assets = static_cast<int>(state.range(0));
    const Package& p = package(assets);
    Host host(p);
    long frames = 0;
    double loading = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto begin = Clock::now();
        host.lua("loadAll()");
        while (host.done() < assets) {
            host.frame();
            ++frames;
        }
        loading += std::chrono::duration<double>(Clock::now() - begin).count();
        host.lua("disposeAll()");
        while (!host.released()) {
            host.frame();
            ++frames;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * assets);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / runs);
    // The share of the time spent until every callback had its handle.
    state.counters["load_us"] = benchmark::Counter(loading / runs / assets * 1e6);
}
BENCHMARK(BM_AssetProxyLoadAndRelease)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1,000 assets loaded and let go as above while `held` other assets of the same bundles stay
// loaded: the release pass must not grow with the number of live requests.
void BM_LoadAndReleaseWhileHolding(benchmark::State& state) {
    constexpr int kChurned = 1000;
    const int held = static_cast<int>(state.range(0));
    const Package& p = package(held + kChurned);
    Host host(p);
    host.lua("loadFirst(" + std::to_string(held) + ")");
    while (host.done() < held) host.frame();
    const std::string load = "loadAfter(" + std::to_string(held) + ")";
    const std::string dispose = "disposeAfter(" + std::to_string(held) + ")";
    for (auto _ : state) {
        host.lua(load);
        while (host.done() < kChurned) host.frame();
        host.lua(dispose);
        while (!host.releasedBut(static_cast<size_t>(held))) host.frame();
    }
    state.SetItemsProcessed(state.iterations() * kChurned);
}
BENCHMARK(BM_LoadAndReleaseWhileHolding)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same entries read straight from the files: each range into a string of its own,
// kept until the end as loaded assets are.
void BM_FileReadBaseline(benchmark::State& state) {
    const int assets = static_cast<int>(state.range(0));
    const Package& p = package(assets);
    std::vector<std::string> kept;
    kept.reserve(static_cast<size_t>(assets));
    for (auto _ : state) {
        for (size_t b = 0; b < p.files.size(); ++b) {
            int fd = ::open(p.files[b].c_str(), O_RDONLY | O_CLOEXEC);
            for (const auto& range : p.ranges[b]) {
                std::string& bytes = kept.emplace_back(range.size, '\0');
                if (::pread(fd, bytes.data(), range.size, static_cast<off_t>(range.offset)) !=
                    static_cast<ssize_t>(range.size))
                    std::abort();
                benchmark::DoNotOptimize(bytes.data());
            }
            ::close(fd);
        }
        kept.clear();
    }
    state.SetItemsProcessed(state.iterations() * assets);
}
BENCHMARK(BM_FileReadBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Per-asset costs and the two ratios, once every run is in, from the times that stand for
// the runs (medians with repetitions).
class ResourceReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        if (!runs.empty()) unit_ = runs.front().time_unit;
        RatioReporter::ReportRuns(runs);
    }
    void Finalize() override {
        RatioReporter::Finalize();
        const double toMicro = unit_ == benchmark::kMillisecond ? 1e3 : unit_ == benchmark::kMicrosecond ? 1 : 1e-3;
        auto perAsset = [&](const char* benchmark, int n) {
            return time(std::string(benchmark) + "/" + std::to_string(n)).value_or(0) / n;
        };
        std::map<int, double> loader, files;
        for (int n : kAssetCounts) {
            loader[n] = perAsset("BM_AssetProxyLoadAndRelease", n);
            files[n] = perAsset("BM_FileReadBaseline", n);
            if (loader[n] > 0)
                std::printf("N = %6d: %.3f us per asset through the loader, %.3f us per entry read from the files\n",
                            n, loader[n] * toMicro, files[n] * toMicro);
        }
        if (loader[1000] > 0 && loader[100000] > 0)
            std::printf("per-asset cost, 100,000 / 1,000: %.2f (goal: at most 1.5)\n", loader[100000] / loader[1000]);
        if (loader[10000] > 0 && files[10000] > 0)
            std::printf("loader / file reads at 10,000: %.2f (goal: at most 3)\n", loader[10000] / files[10000]);
    }

private:
    benchmark::TimeUnit unit_ = benchmark::kMillisecond;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ResourceReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [count, built] : packages()) {
        std::error_code ignored;
        fs::remove_all(built.folder, ignored);
    }
    return 0;
}
