#pragma once
// A game, two content versions and a content server, for tests that run the real host as a
// player's device would. Version 1 is packed into the application package; its server files
// and those of version 2 can be published on a real nginx on loopback (or any server that
// serves a folder). The version 1 game holds a bundle that only the server has, so a first
// start downloads it; version 2 changes the scripts and that bundle and adds a large one.
//
// Each test gets a scratch folder: sources, packs, the device's data directory, and a home
// (also the working directory of every run) that must stay empty: the host touches nothing
// outside its data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "HostProcess.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Versions.h"
#include "content/config/Utility.h"
#include "compile/lua/LuaChunkCompiler.h"
#include "engine/EngineRuntime.h"
#include "pack/Packer.h"
#include "support/NginxServer.h"
#include "support/TestFolder.h"

namespace update_testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline std::string md5(std::string_view bytes) {
    return content::Utility::computeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}
// Every regular file below `folder` with its MD5, by relative path.
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = md5(readFile(entry.path()));
    return files;
}

struct PackOptions {
    std::string versionHeader;  // empty: from the version
    int64_t timestampOffset = 0;
    bool withExtra = true;      // version 2's large server-only bundle
    std::string output = {};    // the output folder's name; empty: "out<version>"
    std::function<void(const std::filesystem::path& source)> changeSources = {};
    std::optional<std::string> signKey = {};  // none: the scenario's signKey
};

class UpdateScenario : public ::testing::Test {
protected:
    static constexpr size_t kBigSize = 3 << 20;

    UpdateScenario() {
        root = testFolder("update-e2e");
        fs::remove_all(root);
        fs::create_directories(home());
    }
    ~UpdateScenario() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    engine::EngineRuntime engine;  // the packer reads the engine's wall clock

    fs::path home() const { return root / "home"; }
    fs::path data() const { return root / "data"; }
    fs::path downloadDir() const { return data() / "Bundles/taptap"; }
    fs::path package() const { return root / "out1"; }
    fs::path server(int version) const { return root / ("out" + std::to_string(version)) / "Server"; }

    // Packs version 1 and 2 of the game for a server at `port`.
    void packBoth(uint16_t port, PackOptions v2 = {}) {
        packVersion(1, port, {});
        packVersion(2, port, v2);
        packageBefore = snapshot(package());
    }

    void packVersion(int version, uint16_t port, const PackOptions& options) {
        fs::path source = root / ("src" + (options.output.empty() ? std::to_string(version) : "-" + options.output));
        fs::remove_all(source);
        fs::copy(fs::path(GAMEHOST_UPDATE_GAME) / ("v" + std::to_string(version)), source, fs::copy_options::recursive);
        std::string bundles =
            R"({ "name": "scripts", "assets": ["Assets/Libraries/LuaScripts_64"] },
               { "name": "shaders", "assets": ["Assets/Shaders/*.shader"] },
               { "name": "remote", "assets": ["Assets/Remote/**"], "shipped": false })";
        if (version == 2 && options.withExtra) {
            writeFile(source / "Assets/Extra/big.bin", bigBytes());
            bundles += R"(, { "name": "extra", "assets": ["Assets/Extra/**"], "shipped": false })";
        }
        const std::string address = "http://127.0.0.1:" + std::to_string(port);
        const int64_t timestamp = 133500000000000000 + version * 10000000000LL + options.timestampOffset;
        std::string description = "{ \"channel\": \"taptap\", \"version\": \"1.0." + std::to_string(version) + "\"," +
                                  (options.versionHeader.empty() ? "" : "\"versionHeader\": \"" + options.versionHeader + "\",") +
                                  "\"timestamp\": " + std::to_string(timestamp) + ", \"updateInfoURL\": \"" + address +
                                  "/updateInfo.json\", \"downloadURL\": \"" + address + "\", \"hotUpdate\": true," +
                                  "\"groups\": [ { \"name\": \"game\", \"minVer\": " + std::to_string(version) +
                                  ", \"bundles\": [" + bundles + "] } ], \"labels\": { \"shader\": [\"Assets/Shaders/**\"] } }";
        writeFile(source / "pack.json", description);
        if (options.changeSources) options.changeSources(source);
        const std::string output = options.output.empty() ? "out" + std::to_string(version) : options.output;
        auto result = pack::packContent({source.string(), (root / output).string(), {}, options.signKey.value_or(signKey)},
                                        pack::LuaScripts());
        ASSERT_TRUE(result.ok) << result.error;
    }

    static std::string bigBytes() {
        std::string bytes(kBigSize, '\0');
        uint32_t x = 2463534242u;
        for (auto& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<char>(x & 0xFF);
        }
        return bytes;
    }

    // The server's files of `version`, in `nginx`'s document root (replacing what it held).
    static void publish(const NginxServer& nginx, const fs::path& serverFiles) {
        for (const auto& entry : fs::directory_iterator(nginx.root())) fs::remove_all(entry.path());
        fs::copy(serverFiles, nginx.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // One start of the game on the device. It ends by itself, as a player's start does: the
    // message box's button quits, or the game quits after a few frames. No frame limit: a
    // loaded machine would reach one in the middle of a phase that waits on the network.
    HostRun start(std::function<void(HostLaunch&)> shape = {}) {
        HostLaunch launch;
        launch.arguments = {"run", "--package", package().string(), "--data", data().string(), "--log-level", "info"};
        launch.workingDirectory = home();
        if (shape) shape(launch);
        HostRun run = runHost(launch);
        lastRun = run;
        return run;
    }

    // The catalogue stored on the device, or the package's when none is.
    content::Versions deviceCatalogue() const {
        fs::path stored = downloadDir() / "versions.json";
        auto list = content::Utility::loadFromJson<content::Versions>(readFile(fs::exists(stored) ? stored : package() / "Bundles/taptap/versions.json"));
        return list ? *list : content::Versions();
    }

    // Every bundle and manifest of the device's catalogue is on the device, complete and
    // right (in the package when shipped, else in the download directory).
    ::testing::AssertionResult contentIsWhole() const {
        auto list = deviceCatalogue();
        auto shipped = content::Utility::loadFromJson<content::PackageAssets>(readFile(package() / "Bundles/taptap/packageassets.json"));
        for (const auto& version : list.versions()) {
            std::string manifestBytes = readFile(downloadDir() / version->file);
            if (md5(manifestBytes) != version->hash) return ::testing::AssertionFailure() << "manifest " << version->file;
            auto manifest = content::Utility::loadFromJson<content::Manifest>(manifestBytes);
            for (const auto& bundle : manifest->manifestBundles()) {
                fs::path place = shipped->contains(bundle.hash) ? package() / "Bundles/taptap" / bundle.file : downloadDir() / bundle.file;
                if (md5(readFile(place)) != bundle.hash) return ::testing::AssertionFailure() << "bundle " << place;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Nothing outside the data directory changed: the package is as packed and the home
    // (the working directory of every run) is empty.
    ::testing::AssertionResult onlyDataTouched() const {
        if (snapshot(package()) != packageBefore) return ::testing::AssertionFailure() << "the package changed";
        if (!fs::is_empty(home())) return ::testing::AssertionFailure() << "files appeared in the home: " << fs::directory_iterator(home())->path();
        return ::testing::AssertionSuccess();
    }

    static bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
    static std::string describe(const HostRun& run) {
        return "exit " + std::to_string(run.exitCode) + (run.killed ? " (killed)" : "") + "\n--- stdout\n" + run.out +
               "\n--- stderr\n" + run.err;
    }

    // Brings the device to version 1 with its server-only bundle, as a first start does.
    void installVersion1(const NginxServer& nginx) {
        publish(nginx, server(1));
        HostRun first = start();
        ASSERT_EQ(first.exitCode, 0) << describe(first);
        ASSERT_TRUE(contains(first.out, "资源更新完成，请重启游戏")) << describe(first);
        HostRun second = start();
        ASSERT_TRUE(contains(second.out, "game: content v1, notes: remote notes of version 1")) << describe(second);
    }

    fs::path root;
    std::string signKey;  // a publisher's private key file that signs every pack; empty: unsigned
    std::map<std::string, std::string> packageBefore;
    HostRun lastRun;
};

}  // namespace update_testing
