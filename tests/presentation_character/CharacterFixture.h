#pragma once
// Characters over real bundles: the fixture game (fixtures/game) packed at build time,
// copied per test as the application's package, the content start-up run as the boot runs
// it, and the engine's content component types registered as the host's composition does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/ContentRuntime.h"
#include "content/config/Assets.h"
#include "content/config/LauncherParam.h"
#include "content/init/AssetsBundleSystemInitialize.h"
#include "content/init/InitializeRequest.h"
#include "engine/app/Application.h"
#include "engine/render/RenderComponentTypes.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Routines.h"
#include "engine/ui/UiObjects.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "host/scene/SceneRuntime.h"
#include "presentation/character/CharacterRuntime.h"
#include "presentation/modelview/ModelViewRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/AddressableMgr.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace presentation::testing {

namespace fs = std::filesystem;

class CharacterTest : public EngineTest {
protected:
    CharacterTest() {
        engine::registerRenderComponentTypes();
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::SceneRuntime>();
        runtimes.add<resource::ResourceRuntime>();
        runtimes.add<presentation::CharacterRuntime>();
        runtimes.add<presentation::ModelViewRuntime>();
        root = testFolder("character");
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(GAMEHOST_CHARACTER_PACKAGE, root / "package", fs::copy_options::recursive);
        engine::Time::setSource(clock);
        engine::Application::setStreamingAssetsPath((root / "package").string());
        engine::Application::setDataPath((root / "package").string());
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setTemporaryCachePath((root / "cache").string());
        engine::Application::setPlaying(true);
        content::Assets::reset();
        content::LauncherParam::reload();
        engine::WebRequests::setTransport(server);
        engine::Scenes::setActiveScene(engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene"));
        auto routine = engine::Routines::start(content::AssetsBundleSystemInitialize::instance().init());
        for (int i = 0; i < 30 && !routine.isDone(); ++i) frame();
        auto request = content::InitializeRequest::instance();
        EXPECT_TRUE(request && request->result() == content::Request::EResult::Success);
    }
    ~CharacterTest() override {
        runtimes.stop();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    template <class Predicate>
    bool runUntil(Predicate done, int limit = 60) {
        for (int i = 0; i < limit && !done(); ++i) frame();
        return done();
    }

    // A template instance loaded synchronously, as a skeleton is handed to a character.
    std::shared_ptr<resource::AutoRes> instance(const std::string& address) {
        return resource::AddressableMgr::loadAsset1(address);
    }

    // A UI graph placeholder of that size, on its own object.
    static std::shared_ptr<engine::ui::UiGraph> makeGraph(float width, float height) {
        auto graph = engine::GameObject::create("graph")->addComponent<engine::ui::UiGraph>();
        graph->width = width;
        graph->height = height;
        return graph;
    }

    // Handles made and not yet released (the release pass runs each frame).
    static size_t liveHandles() { return resource::ResourcesManager::watchedCount(); }

    fs::path root;
    std::shared_ptr<engine::FakeWebTransport> server = std::make_shared<engine::FakeWebTransport>();
};

}  // namespace presentation::testing
