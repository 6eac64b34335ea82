// Loading a whole catalogue the way start-up does: "versions.json" and the 10 manifests it
// lists (100,000 assets in all), each read, parsed, validated and indexed, then attached to
// its version. Side by side with plain RapidJSON DOM parsing of the same 11 files. Reported:
// the time ratio, the heap each keeps per asset, and the peak resident memory while loading.
#include "support/RatioReporter.h"
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/catalogue/Manifest.h"
#include "content/catalogue/Version.h"
#include "content/catalogue/Versions.h"
#include "content/config/FileAccess.h"
#include "content/config/Json.h"
#include "content/config/Utility.h"

namespace {

namespace fs = std::filesystem;

constexpr int kManifests = 10;
constexpr int kAssetsPerManifest = 10000;
constexpr int kBundlesPerManifest = 200;
constexpr int kAssets = kManifests * kAssetsPerManifest;

size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Kernel counters of this process in kB: VmRSS (now) and VmHWM (peak since the last reset).
long statusKilobytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}

// Makes the peak resident size start again from the current one (Linux "clear_refs" 5).
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string hashOf(const std::string& text) {
    return content::Utility::computeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string assetPath(int group, int a) {
    static const char* kinds[] = {"Characters", "Effects", "UI", "Scenes", "Audio", "Materials"};
    static const char* extensions[] = {".prefab", ".mat", ".png", ".anim", ".asset", ".bytes"};
    return "Assets/Group" + std::to_string(group) + "/" + kinds[a % 6] + "/Set" + std::to_string(a / 500) + "/item_" +
           std::to_string(a) + extensions[(a / 7) % 6];
}

// A group's manifest shaped like a real build (see ManifestLoadBench): project paths, a tenth
// of the assets labelled, a few references each, bundles depending on a handful of others.
std::string makeManifestText(int group) {
    std::mt19937 random(42 + group);
    content::Manifest manifest;
    for (int b = 0; b < kBundlesPerManifest; ++b) {
        content::ManifestBundle bundle;
        bundle.bundleName = "group" + std::to_string(group) + "_bundle_" + std::to_string(b);
        bundle.hash = hashOf(bundle.bundleName);
        bundle.size = 10000 + random() % 5000000;
        for (int d = 0, n = static_cast<int>(random() % 4); d < n; ++d)
            bundle.depends.push_back(static_cast<int32_t>(random() % kBundlesPerManifest));
        bundle.file = bundle.bundleName + "_" + bundle.hash + ".bundle";
        manifest.addBundle(std::move(bundle));
    }
    for (int a = 0; a < kAssetsPerManifest; ++a) {
        content::ManifestAsset asset;
        asset.id = a;
        asset.path = assetPath(group, a);
        asset.bundleIndex = static_cast<int32_t>(random() % kBundlesPerManifest);
        for (int d = 0, n = static_cast<int>(random() % 4); d < n; ++d)
            asset.depends.push_back(static_cast<int32_t>(random() % kAssetsPerManifest));
        if (a % 10 == 0) asset.label = "label_" + std::to_string(group) + "_" + std::to_string(a % 200);
        manifest.addAsset(std::move(asset));
    }
    return content::json::toJson(manifest);
}

struct Catalogue {
    fs::path directory;
    std::string versionsFile;
    std::vector<std::string> files;  // versions.json first, then the manifests
    std::vector<std::string> probes;  // addresses spread over the groups
};

void writeOrDie(const std::string& path, const std::string& text) {
    std::string error;
    if (!content::writeFileAtomically(path, text, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
}

const Catalogue& catalogue() {
    static const Catalogue made = [] {
        Catalogue c;
        c.directory = fs::temp_directory_path() / ("bench-catalogue-" + std::to_string(::getpid()));
        content::Versions versions;
        versions.versionHeader = "1.0";
        for (int g = 0; g < kManifests; ++g) {
            const std::string text = makeManifestText(g);
            auto version = std::make_shared<content::Version>();
            version->name = "group" + std::to_string(g);
            version->maxVer = "1";
            version->minVer = g;
            version->hash = hashOf(text);
            version->size = text.size();
            version->file = version->getFileName();
            writeOrDie((c.directory / version->file).string(), text);
            c.files.push_back((c.directory / version->file).string());
            c.probes.push_back(assetPath(g, (g * 997) % kAssetsPerManifest));
            versions.set(std::move(version));
        }
        c.versionsFile = (c.directory / "versions.json").string();
        if (!versions.save(c.versionsFile)) std::exit(1);
        c.files.insert(c.files.begin(), c.versionsFile);
        return c;
    }();
    return made;
}

// What start-up keeps: the list with every manifest attached.
std::shared_ptr<content::Versions> loadCatalogue(const Catalogue& c) {
    auto versions = content::Utility::loadFromFile<content::Versions>(c.versionsFile);
    for (const auto& version : versions->versions())
        version->manifest = content::Utility::loadFromFile<content::Manifest>((c.directory / version->file).string());
    return versions;
}

std::vector<std::unique_ptr<rapidjson::Document>> parseDom(const Catalogue& c) {
    std::vector<std::unique_ptr<rapidjson::Document>> documents;
    for (const auto& file : c.files) {
        std::string text;
        std::string error;
        content::readWholeFile(file, text, error);
        auto document = std::make_unique<rapidjson::Document>();
        document->Parse(text.c_str(), text.size());
        if (document->HasParseError()) return {};
        documents.push_back(std::move(document));
    }
    return documents;
}

// Peak resident growth while `load` runs, and the heap it keeps afterwards.
template <class Load>
void measureMemory(benchmark::State& state, Load load) {
    malloc_trim(0);  // freed memory of earlier work goes back, so that it is not counted as reuse
    const long residentBefore = statusKilobytes("VmRSS");
    resetPeakResident();
    const size_t heapBefore = heapInUse();
    auto kept = load();
    const size_t heapAfter = heapInUse();
    const long peak = statusKilobytes("VmHWM");
    state.counters["peak_resident_mb"] = static_cast<double>(peak - residentBefore) / 1024.0;
    state.counters["heap_bytes_per_asset"] = static_cast<double>(heapAfter - heapBefore) / kAssets;
}

void BM_LoadCatalogue(benchmark::State& state) {
    const Catalogue& c = catalogue();
    measureMemory(state, [&] {
        auto versions = loadCatalogue(c);
        content::AssetRef asset;
        for (const auto& probe : c.probes)
            if (!versions->tryGetAsset(probe, asset)) state.SkipWithError("catalogue did not load");
        return versions;
    });
    for (auto _ : state) {
        auto versions = loadCatalogue(c);
        benchmark::DoNotOptimize(versions.get());
        state.PauseTiming();
        versions.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

void BM_RapidJsonDomBaseline(benchmark::State& state) {
    const Catalogue& c = catalogue();
    measureMemory(state, [&] {
        auto documents = parseDom(c);
        if (documents.size() != c.files.size()) state.SkipWithError("baseline did not parse");
        return documents;
    });
    for (auto _ : state) {
        auto documents = parseDom(c);
        benchmark::DoNotOptimize(documents.data());
        state.PauseTiming();
        documents.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDomBaseline)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    reporter.addRatio("catalogue load / RapidJSON DOM parse time ratio", "BM_LoadCatalogue", "BM_RapidJsonDomBaseline");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(catalogue().directory, ec);
    return 0;
}
