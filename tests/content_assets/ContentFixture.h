#pragma once
// Content requests over real bundle files: a scratch device (package, download directory,
// temporary cache) in a fresh temporary directory, an in-memory content server that can
// fail a number of transfers before it answers, the content system's per-frame components
// switched on, and a catalogue built record by record and installed as the current one.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentRuntime.h"
#include "content/bundle/AutoReleaseTimer.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/Downloader.h"
#include "content/request/RecycleBin.h"
#include "content/request/RequestScheduler.h"
#include "engine/app/Application.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "engine/web/WebTransfer.h"
#include "engine/web/WebTransport.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace content::testing {

inline constexpr std::string_view kServer = "http://cdn.test/content";

// The canned server, except that the next `failures` transfers end with a transport error.
class FlakyTransport final : public engine::WebTransport {
public:
    std::shared_ptr<engine::FakeWebTransport> server = std::make_shared<engine::FakeWebTransport>();
    int failures = 0;
    int begun = 0;

    void begin(std::shared_ptr<engine::WebTransfer> transfer) override {
        ++begun;
        if (failures > 0) {
            --failures;
            transfer->finish("Connection reset by peer");
            return;
        }
        server->begin(std::move(transfer));
    }
    void cancel(const std::shared_ptr<engine::WebTransfer>& transfer) override { server->cancel(transfer); }
};

inline std::string md5(std::string_view bytes) {
    return Utility::computeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// A bundle's bytes, from a writer that `fill` gives its entries.
inline std::string bundleBytes(const std::string& name, const std::function<void(engine::BundleWriter&)>& fill) {
    engine::BundleWriter writer(name);
    fill(writer);
    std::string bytes;
    EXPECT_TRUE(writer.build(bytes)) << writer.error();
    return bytes;
}

// A bundle of text entries {path, text}.
inline std::string textBundle(const std::string& name, std::vector<std::pair<std::string, std::string>> texts) {
    return bundleBytes(name, [&](engine::BundleWriter& writer) {
        for (auto& [path, text] : texts) EXPECT_TRUE(writer.addText(path, text)) << writer.error();
    });
}

// An object template: a root with a "Properties" component holding `tag`.
inline engine::ObjectTreeRecord taggedTree(const std::string& rootName, const std::string& tag) {
    engine::ObjectTreeRecord tree;
    tree.add(rootName);
    tree.objects[0].components.push_back({"Properties", true, {{"tag", tag}}});
    return tree;
}

class ContentTest : public EngineTest {
protected:
    ContentTest() {
        runtimes.add<ContentRuntime>();
        root = testFolder("assets");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine::Application::setStreamingAssetsPath((root / "package").string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setTemporaryCachePath((root / "cache").string());
        engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Assets::reset();
        Assets::setChannel("taptap");
        Assets::setDownloadURL(std::string(kServer));
        engine::WebRequests::setTransport(transport);
        RequestScheduler::enable();
        RecycleBin::enable();
        Downloader::enable();
        AutoReleaseTimer::enable();
        frame();
    }
    ~ContentTest() override {
        runtimes.stop();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Catalogue records. The bundle's hash and size are those of `bytes`; where its files
    // lie is up to ship(), putDownloaded() and serve().
    int addBundle(const std::string& name, std::string bytes, std::vector<int32_t> depends = {},
                  std::string file = {}) {
        ManifestBundle bundle;
        bundle.bundleName = name;
        bundle.file = file.empty() ? name + ".bundle" : std::move(file);
        bundle.hash = md5(bytes);
        bundle.size = bytes.size();
        bundle.depends = std::move(depends);
        pendingBundles.push_back(std::move(bundle));
        bundleBytesByIndex.push_back(std::move(bytes));
        return static_cast<int>(pendingBundles.size() - 1);
    }
    void addAsset(const std::string& path, int bundle, std::vector<int32_t> depends = {}, std::string label = {}) {
        ManifestAsset asset;
        asset.path = path;
        asset.bundleIndex = bundle;
        asset.depends = std::move(depends);
        asset.label = std::move(label);
        pendingAssets.push_back(std::move(asset));
    }

    const ManifestBundle& bundleRecord(int index) const { return pendingBundles[static_cast<size_t>(index)]; }
    const std::string& bytesOf(int index) const { return bundleBytesByIndex[static_cast<size_t>(index)]; }

    // The package holds the file (its catalogue bytes unless others are given) and lists its hash.
    void ship(int index, const std::string* bytes = nullptr) {
        writeFile(Assets::getPackageDataPath(bundleRecord(index).file), bytes ? *bytes : bytesOf(index));
        shipped.push_back(bundleRecord(index).hash);
    }
    void putDownloaded(int index, const std::string* bytes = nullptr) {
        writeFile(Assets::getDownloadDataPath(bundleRecord(index).file), bytes ? *bytes : bytesOf(index));
    }
    void serve(int index, const std::string* bytes = nullptr) {
        transport->server->serve(urlOf(bundleRecord(index).file), bytes ? *bytes : bytesOf(index));
    }

    // Makes the records the current catalogue: one group, its manifest attached.
    void install() {
        auto manifest = std::make_shared<Manifest>();
        for (const auto& bundle : pendingBundles) manifest->addBundle(bundle);
        for (const auto& asset : pendingAssets) manifest->addAsset(asset);
        auto version = std::make_shared<Version>();
        version->name = "main";
        version->file = "main.json";
        version->manifest = manifest;
        auto versions = std::make_shared<Versions>();
        versions->set(version);
        Assets::setVersions(versions);
        auto package = std::make_shared<PackageAssets>();
        package->setData(shipped);
        Assets::setPackageAssets(package);
    }
    // Starts the next catalogue from no records (files stay where they are).
    void startNewCatalogue() {
        pendingBundles.clear();
        pendingAssets.clear();
        bundleBytesByIndex.clear();
    }

    template <class RequestPtr>
    bool runUntilDone(const RequestPtr& request, int limit = 30) {
        for (int i = 0; i < limit && !request->isDone(); ++i) frame();
        return request->isDone();
    }

    static std::string urlOf(std::string_view file) { return std::string(kServer) + "/" + std::string(file); }
    static void writeFile(const std::string& path, std::string_view bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    size_t requestsFor(std::string_view file) const {
        size_t count = 0;
        for (const auto& sent : transport->server->sent()) count += sent.url == urlOf(file);
        return count;
    }

    std::filesystem::path root;
    std::shared_ptr<FlakyTransport> transport = std::make_shared<FlakyTransport>();
    std::vector<ManifestBundle> pendingBundles;
    std::vector<ManifestAsset> pendingAssets;
    std::vector<std::string> bundleBytesByIndex;
    std::vector<std::string> shipped;
};

}  // namespace content::testing
