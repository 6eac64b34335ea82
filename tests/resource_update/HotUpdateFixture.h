#pragma once
// The start-up update screen against an in-memory content server on a hand-driven clock.
// The package (a package description, version list 1 and its manifests) lies on disk in a
// fresh temporary directory and is read as the device reads it; the server's files are
// canned answers. A test writes version 2 to the server, starts the content system and
// the screen, and runs frames until the screen ends.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentRuntime.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Version.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/config/Json.h"
#include "content/config/Utility.h"
#include "content/init/AssetsBundleSystemInitialize.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routines.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "host/scene/SceneRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/update/HotUpdate.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace resource::testing {

namespace fs = std::filesystem;

inline constexpr const char* kServer = "http://cdn.test/game";

inline std::string bytesOf(size_t count, int seed) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 7) & 0xFF);
    return bytes;
}

inline std::string md5(std::string_view bytes) {
    return content::Utility::computeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// One file of a catalogue: a bundle (by name and bytes) or a group's manifest.
struct BundleFile {
    std::string name;
    std::string bytes;
    std::string file() const { return name + "_" + md5(bytes) + ".bundle"; }
    content::ManifestBundle record() const {
        content::ManifestBundle bundle;
        bundle.bundleName = name;
        bundle.hash = md5(bytes);
        bundle.size = bytes.size();
        bundle.file = file();
        return bundle;
    }
};

struct Group {
    std::string name;
    int32_t minVer = 0;
    std::vector<BundleFile> bundles;
    std::string manifestBytes() const {
        content::Manifest manifest;
        for (const auto& bundle : bundles) manifest.addBundle(bundle.record());
        return content::json::toJson(manifest);
    }
    content::Version version() const {
        content::Version v;
        v.name = name;
        v.maxVer = "1";
        v.minVer = minVer;
        std::string bytes = manifestBytes();
        v.hash = md5(bytes);
        v.size = bytes.size();
        v.file = v.getFileName();
        return v;
    }
};

struct Catalogue {
    std::string header = "1.2";
    int64_t timestamp = 1000;
    std::vector<Group> groups;
    std::string bytes() const {
        content::Versions list;
        list.versionHeader = header;
        for (const auto& group : groups) list.set(std::make_shared<content::Version>(group.version()));
        list.timestamp = timestamp;
        return content::json::toJson(list);
    }
};

class HotUpdateFixture : public EngineTest {
protected:
    HotUpdateFixture() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::SceneRuntime>();
        runtimes.add<resource::ResourceRuntime>();
        root = testFolder("hotupdate");
        fs::remove_all(root);
        prepareDevice();
    }
    void prepareDevice() {
        engine::Application::setStreamingAssetsPath((root / "package").string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setTemporaryCachePath((root / "cache").string());
        engine::Application::setDataPath((root / "app").string());
        engine::Application::setPlaying(true);
        content::Assets::reset();
        engine::WebRequests::setTransport(fake);
    }
    ~HotUpdateFixture() override {
        runtimes.stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A new process on the same disk: the engine and the content system start afresh.
    void restartProcess() {
        restart();
        engine::Time::setSource(clock);
        prepareDevice();
        handOvers = 0;
    }

    static std::string packageFile(const std::string& file) { return (fs::path(packageDir()) / file).string(); }
    static std::string packageDir() { return engine::Application::streamingAssetsPath() + "/Bundles/taptap"; }
    static std::string downloadDir() { return engine::Application::persistentDataPath() + "/Bundles/taptap"; }
    static std::string downloaded(const std::string& file) { return downloadDir() + "/" + file; }

    static void writeFile(const std::string& path, std::string_view bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool exists(const std::string& path) { return fs::exists(path); }

    // The package: its description (version `appVersion`, bundles of `shipped` inside) and
    // catalogue 1 with its manifests. Shipped bundle files lie in the package.
    void writePackage(const Catalogue& catalogue, const std::vector<BundleFile>& shipped, std::string appVersion = "1.2.0") {
        content::PackageAssets description;
        description.channel = "taptap";
        description.updateInfoURL = std::string(kServer) + "/updateInfo.json";
        description.downloadURL = kServer;
        description.version = std::move(appVersion);
        std::vector<std::string> hashes;
        for (const auto& bundle : shipped) {
            hashes.push_back(md5(bundle.bytes));
            writeFile(packageFile(bundle.file()), bundle.bytes);
        }
        description.setData(hashes);
        writeFile(packageFile("packageassets.json"), content::json::toJson(description));
        writeFile(packageFile("versions.json"), catalogue.bytes());
        for (const auto& group : catalogue.groups) writeFile(packageFile(group.version().file), group.manifestBytes());
    }

    // The server: the update information naming `catalogue`, the list, its manifests and bundles.
    void serve(const Catalogue& catalogue, const std::string& listFile = "versions_2.json") {
        std::string list = catalogue.bytes();
        content::UpdateInfo info;
        info.file = listFile;
        info.hash = md5(list);
        info.size = list.size();
        fake->serve(std::string(kServer) + "/updateInfo.json", content::json::toJson(info));
        fake->serve(url(listFile), list);
        for (const auto& group : catalogue.groups) {
            fake->serve(url(group.version().file), group.manifestBytes());
            for (const auto& bundle : group.bundles) fake->serve(url(bundle.file()), bundle.bytes);
        }
    }
    static std::string url(const std::string& file) { return std::string(kServer) + "/" + file; }

    // Starts the content system as the boot does, and the screen once it has initialized.
    void start() {
        engine::Routines::start(content::AssetsBundleSystemInitialize::instance().init());
        HotUpdate::setHandOver([this] { ++handOvers; });
        screen = engine::GameObject::create("HotUpdate")->addComponent<HotUpdate>();
    }

    // Runs frames until the screen ends (a box or the hand-over); false after `limit`.
    bool runUntilFinished(int limit = 2000) {
        for (int i = 0; i < limit && !screen->finished(); ++i) frame();
        return screen->finished();
    }
    // Runs until the box shows; false after `limit` frames.
    bool runUntilBox(int limit = 2000) {
        for (int i = 0; i < limit && !boxShown(); ++i) frame();
        return boxShown();
    }
    bool boxShown() const { return screen->okObject && screen->okObject->activeInHierarchy(); }
    std::string boxText() const { return screen->okText ? screen->okText->text() : std::string(); }
    void press() { screen->okBtn->click(); }

    size_t sentCount(const std::string& file) const {
        size_t count = 0;
        for (const auto& sent : fake->sent()) count += sent.url == url(file);
        return count;
    }

    fs::path root;
    std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
    std::shared_ptr<HotUpdate> screen;
    int handOvers = 0;
};

}  // namespace resource::testing
