// Loading a 100,000-asset manifest (read, parse, validate, index) against plain RapidJSON DOM
// parsing of the same file in the same run. The program prints the time ratio and the heap
// bytes per asset that each keeps alive afterwards.
#include "support/RatioReporter.h"
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "content/catalogue/Manifest.h"
#include "content/config/FileAccess.h"
#include "content/config/Json.h"
#include "content/config/Utility.h"

namespace {

constexpr int kAssets = 100000;
constexpr int kBundles = 2000;

// Adds the bytes in use inside the allocator's arenas (uordblks) to those in blocks mapped on
// their own (hblkhd). Large vectors and buffers can land in the second group, so the arena figure
// alone would miss them.
size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A manifest shaped like a real build: project paths, a tenth of the assets labelled,
// a few references per asset, bundles depending on a handful of others.
std::string makeManifestText() {
    // The fixed seed gives the same manifest on every run. Each draw below takes the next number
    // of one sequence, so adding or reordering draws changes all the data after that point.
    std::mt19937 random(42);
    content::Manifest manifest;
    const char* kinds[] = {"Characters", "Effects", "UI", "Scenes", "Audio", "Materials"};
    const char* extensions[] = {".prefab", ".mat", ".png", ".anim", ".asset", ".bytes"};
    for (int b = 0; b < kBundles; ++b) {
        content::ManifestBundle bundle;
        bundle.bundleName = "bundle_" + std::to_string(b);
        // The hash is taken over the bundle's name, since no bundle content exists here.
        bundle.hash = content::Utility::computeHash(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bundle.bundleName.data()), bundle.bundleName.size()));
        bundle.size = 10000 + random() % 5000000;
        // The count is drawn once, in the loop's initialiser, and gives 0 to 3 dependencies.
        // Nothing filters the picks, so a bundle may list itself or the same index twice.
        for (int d = 0, n = static_cast<int>(random() % 4); d < n; ++d)
            bundle.depends.push_back(static_cast<int32_t>(random() % kBundles));
        bundle.file = bundle.bundleName + "_" + bundle.hash + ".bundle";
        bundle.packType = b % 3 ? "" : "NewbieContentPack";
        manifest.addBundle(std::move(bundle));
    }
    std::vector<content::ManifestAsset> assets;
    for (int a = 0; a < kAssets; ++a) {
        content::ManifestAsset asset;
        asset.id = a;
        // For a = 1234 this gives "Assets/Libraries/Audio/Group2/item_1234.png": 1234 % 6 = 4,
        // 1234 / 500 = 2 and (1234 / 7) % 6 = 2. The number in the name keeps every path unique.
        asset.path = std::string("Assets/Libraries/") + kinds[a % 6] + "/Group" + std::to_string(a / 500) + "/item_" +
                     std::to_string(a) + extensions[(a / 7) % 6];
        asset.bundleIndex = static_cast<int32_t>(random() % kBundles);
        for (int d = 0, n = static_cast<int>(random() % 4); d < n; ++d)
            asset.depends.push_back(static_cast<int32_t>(random() % kAssets));
        // The labelled assets share 20 labels (0, 10, ... 190), so each label covers 500 assets.
        if (a % 10 == 0) asset.label = "label_" + std::to_string(a % 200);
        manifest.addAsset(std::move(asset));
    }
    return content::json::toJson(manifest);
}

const std::string& manifestFile() {
    // Built and written on the first call only, so both loaders read the same file. The process id
    // in the name keeps concurrent runs apart.
    static const std::string file = [] {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("bench-manifest-" + std::to_string(::getpid()) + ".json"))
                               .string();
        std::string error;
        if (!content::writeFileAtomically(path, makeManifestText(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        return path;
    }();
    return file;
}

void BM_LoadManifest(benchmark::State& state) {
    const std::string& file = manifestFile();
    {
        // Measured once ahead of the timed loop, with the manifest still alive at the second
        // reading. The enclosing block frees it before timing starts.
        size_t before = heapInUse();
        auto manifest = content::Utility::loadFromFile<content::Manifest>(file);
        size_t after = heapInUse();
        if (manifest->ManifestAssets().size() != kAssets) state.SkipWithError("manifest did not load");
        state.counters["heap_bytes_per_asset"] = static_cast<double>(after - before) / kAssets;
    }
    // Loading is timed; tearing the result down is not (a catalogue lives for the run).
    for (auto _ : state) {
        auto manifest = content::Utility::loadFromFile<content::Manifest>(file);
        benchmark::DoNotOptimize(manifest.get());
        state.PauseTiming();
        // Releasing here, while the clock is stopped, leaves an empty pointer for the end of the
        // iteration, so no destruction is timed.
        manifest.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_RapidJsonDomBaseline(benchmark::State& state) {
    const std::string& file = manifestFile();
    // The file is read inside the lambda, so the baseline pays for the read as well. Parse copies
    // strings into the document, which lets `text` go on return and keeps it out of the heap
    // figure.
    auto parse = [&file](rapidjson::Document& document) {
        std::string text;
        std::string error;
        content::readWholeFile(file, text, error);
        document.Parse(text.c_str(), text.size());
        return !document.HasParseError();
    };
    {
        size_t before = heapInUse();
        auto document = std::make_unique<rapidjson::Document>();
        if (!parse(*document)) state.SkipWithError("baseline did not parse");
        size_t after = heapInUse();
        state.counters["heap_bytes_per_asset"] = static_cast<double>(after - before) / kAssets;
    }
    for (auto _ : state) {
        auto document = std::make_unique<rapidjson::Document>();
        benchmark::DoNotOptimize(parse(*document));
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

void BM_LookupByAddress(benchmark::State& state) {
    auto manifest = content::Utility::loadFromFile<content::Manifest>(manifestFile());
    std::vector<std::string> paths;
    // 9973 shares no factor with 100,000, so the 1024 picks are distinct and scattered: i = 11
    // gives 109703 % 100000 = 9703.
    for (int i = 0; i < 1024; ++i) paths.push_back(manifest->ManifestAssets()[(i * 9973) % kAssets].path);
    size_t i = 0;
    content::AssetRef asset;
    for (auto _ : state) {
        // The mask wraps the index from 1023 back to 0, which works because the number of paths is
        // a power of two.
        benchmark::DoNotOptimize(manifest->tryGetAsset(paths[i++ & 1023], asset));
    }
}

BENCHMARK(BM_LoadManifest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDomBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByAddress);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // Both names must match the registered benchmark functions.
    reporter.addRatio("manifest load / RapidJSON DOM parse time ratio", "BM_LoadManifest", "BM_RapidJsonDomBaseline");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove(manifestFile());
    return 0;
}
