// Opening a protected bundle (235-byte prefix) and loading each of its 10,000 small text
// entries, against reading the same byte ranges from the same file with plain pread into
// a string each (kept, as the loaded assets are), in the same run. The program prints the time ratio of the two.
#include "support/RatioReporter.h"
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineRuntime.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleWriter.h"

namespace {

constexpr int kEntries = 10000;
constexpr uint64_t kPrefix = 235;

struct Fixture {
    std::string path;
    std::vector<std::string> names;
    std::vector<std::pair<uint64_t, uint32_t>> ranges;  // file offset, size
};

// Entries shaped like compiled chunks and small JSON files: 64 to 1024 bytes each.
const Fixture& fixture() {
    static const Fixture built = [] {
        Fixture f;
        f.path = (std::filesystem::temp_directory_path() / ("bench_bundle_" + std::to_string(::getpid()))).string();
        std::mt19937 random(42);
        engine::BundleWriter writer("bench_lua");
        for (int i = 0; i < kEntries; ++i) {
            std::string name = "Assets/Lua/game/module_" + std::to_string(i) + ".lua.bytes";
            std::string bytes(64 + random() % 961, '\0');
            for (auto& c : bytes) c = static_cast<char>(random());
            writer.addText(name, std::move(bytes));
            f.names.push_back(std::move(name));
        }
        if (!writer.writeFile(f.path, std::string(kPrefix, '\x42'))) std::abort();
        auto bundle = engine::AssetBundle::open(f.path, kPrefix).bundle;
        for (const auto& entry : bundle->toc().entries()) f.ranges.emplace_back(kPrefix + entry.offset, entry.size);
        bundle->unload(true);
        return f;
    }();
    return built;
}

void BM_BundleOpenAndLoad(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto bundle = engine::AssetBundle::open(f.path, kPrefix).bundle;
        for (const auto& name : f.names) {
            auto result = bundle->tryLoadAsset(name);
            benchmark::DoNotOptimize(result.asset.get());
        }
        bundle->unload(true);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BundleOpenAndLoad)->Unit(benchmark::kMillisecond);

// Each range read into a buffer of its own that is kept until the end, as loaded assets are.
void BM_PreadBaseline(benchmark::State& state) {
    const Fixture& f = fixture();
    std::vector<std::string> kept;
    kept.reserve(kEntries);
    for (auto _ : state) {
        int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
        for (const auto& [offset, size] : f.ranges) {
            std::string& bytes = kept.emplace_back(size, '\0');
            if (::pread(fd, bytes.data(), size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) std::abort();
            benchmark::DoNotOptimize(bytes.data());
        }
        ::close(fd);
        kept.clear();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_PreadBaseline)->Unit(benchmark::kMillisecond);

// The open alone: header, table of contents, name index.
void BM_BundleOpenOnly(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto bundle = engine::AssetBundle::open(f.path, kPrefix).bundle;
        benchmark::DoNotOptimize(bundle.get());
        bundle->unload(true);
    }
}
BENCHMARK(BM_BundleOpenOnly)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    engine::EngineRuntime engine;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    reporter.addRatio("bundle open + load / plain pread time ratio", "BM_BundleOpenAndLoad", "BM_PreadBaseline");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove(fixture().path);
    return 0;
}
