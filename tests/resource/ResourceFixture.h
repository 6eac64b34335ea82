#pragma once
// The resource front-end over real bundles: the fixture game (fixtures/game) packed at build
// time by the real packer, copied per test as the application's package, a scratch
// download directory and temporary cache, a canned content server, the start scene, and the
// content start-up run as the boot runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentRuntime.h"
#include "content/config/Assets.h"
#include "content/config/LauncherParam.h"
#include "content/init/AssetsBundleSystemInitialize.h"
#include "content/init/InitializeRequest.h"
#include "engine/app/Application.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Routines.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "host/scene/SceneRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/handle/AutoRes.h"
#include "resource/loader/AddressableMgr.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace resource::testing {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The fixture game's package and server folders.
inline fs::path packedGame() { return GAMEHOST_RESOURCE_PACKAGE; }

// What a host callback of the loader was handed, call by call.
struct Received {
    int calls = 0;
    std::vector<std::shared_ptr<AutoRes>> handles;  // null entries for failed loads
    std::vector<std::string> params;

    AddressAction action() {
        return [this](const std::shared_ptr<AutoRes>& handle, const std::any& value) {
            ++calls;
            handles.push_back(handle);
            params.push_back(value.has_value() ? std::any_cast<std::string>(value) : std::string());
        };
    }
};

class ResourceTest : public EngineTest {
protected:
    ResourceTest() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::SceneRuntime>();
        runtimes.add<resource::ResourceRuntime>();
        root = testFolder("resource");
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(packedGame(), package(), fs::copy_options::recursive);
        prepareDevice();
    }
    ~ResourceTest() override {
        runtimes.stop();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The device as the application finds it at start; files stay as they are, so a
    // second call after restart() is the application's next start.
    void prepareDevice() {
        engine::Time::setSource(clock);
        engine::Application::setStreamingAssetsPath(package().string());
        engine::Application::setDataPath(package().string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setTemporaryCachePath((root / "cache").string());
        engine::Application::setPlaying(true);
        content::Assets::reset();
        content::LauncherParam::reload();
        engine::WebRequests::setTransport(server);
        engine::Scene start = engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene");
        engine::Scenes::setActiveScene(start);
    }

    fs::path package() const { return root / "package"; }
    fs::path channelFolder() const { return package() / "Bundles" / "taptap"; }
    fs::path downloads() const { return root / "data" / "Bundles" / "taptap"; }
    // The package's file whose name starts with `prefix` (bundles carry their hash).
    fs::path packageFile(const std::string& prefix) const {
        for (const auto& entry : fs::directory_iterator(channelFolder()))
            if (entry.path().filename().string().starts_with(prefix)) return entry.path();
        return {};
    }
    fs::path serverFile(const std::string& prefix) const {
        for (const auto& entry : fs::directory_iterator(package() / "Server"))
            if (entry.path().filename().string().starts_with(prefix)) return entry.path();
        return {};
    }

    // The content start-up as the boot runs it; the initialization request's result.
    content::Request::EResult initialize() {
        auto routine = engine::Routines::start(content::AssetsBundleSystemInitialize::instance().init());
        for (int i = 0; i < 30 && !routine.isDone(); ++i) frame();
        EXPECT_TRUE(routine.isDone());
        auto request = content::InitializeRequest::instance();
        return request ? request->result() : content::Request::EResult::Default;
    }
    void initialized() { ASSERT_EQ(initialize(), content::Request::EResult::Success); }

    template <class Predicate>
    bool runUntil(Predicate done, int limit = 60) {
        for (int i = 0; i < limit && !done(); ++i) frame();
        return done();
    }

    // A load through the loader with a host callback; the caller's value is `tag`.
    void load(const std::string& address, Received& into, const std::string& tag = {}) {
        AddressableMgr::loadAsset({.address = address, .mode = 3, .action = into.action(), .action_params = tag});
    }
    void loadLabel(const std::string& label, Received& into) {
        AddressableMgr::loadAsset({.label = label, .mode = 3, .action = into.action(), .action_params = std::string()});
    }

    // Lines logged exactly so.
    size_t loggedLines(const std::string& text) const {
        size_t count = 0;
        for (const auto& line : log.lines()) count += line.text == text;
        return count;
    }

    fs::path root;
    std::shared_ptr<engine::FakeWebTransport> server = std::make_shared<engine::FakeWebTransport>();
};

}  // namespace resource::testing
