/*
 * Gives each test a private source tree that it may edit, and a running engine that reads content
 * from it. The constructor copies the tree, puts the engine's data and cache paths beside it and
 * starts the mode with a script compiler that the test can inspect. A test can then write files,
 * start loads, run frames until a condition holds or a limit is reached, and look for exact log
 * lines. The destructor stops the runtimes before it deletes the folder they work on.
 */
#pragma once
// Simulation mode as the host starts it (--simulate), over a fresh copy of fixtures/tree:
// the content components switched on, the start scene, a hand-driven clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/ContentRuntime.h"
#include "content/config/Assets.h"
#include "content/init/AssetsBundleSystemInitialize.h"
#include "engine/app/Application.h"
#include "engine/scene/Scenes.h"
#include "host/scene/SceneRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/simulation/SimulationMode.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace resource::testing {

// Stands in for the Lua compiler: a source holding "syntax error!" does not compile; every
// request is noted as "chunk name" plus " (bytecode)" when bytecode was asked for.
class FixtureScripts final : public pack::ScriptCompiler {
public:
    pack::CompiledChunk compile(const std::string& source, const std::string& chunkName, bool bytecode) const override {
        asked.push_back(chunkName + (bytecode ? " (bytecode)" : ""));
        if (source.find("syntax error!") != std::string::npos) return {false, {}, chunkName + ": does not compile"};
        // A source that compiles is handed back unchanged as the chunk, which lets a test compare
        // a loaded script with its source text.
        return {true, source, {}};
    }
    mutable std::vector<std::string> asked;
};

namespace fs = std::filesystem;

class SimulationTest : public EngineTest {
protected:
    SimulationTest() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::SceneRuntime>();
        runtimes.add<resource::ResourceRuntime>();
        scratch = testFolder("simulation");
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy(GAMEHOST_SIMULATION_TREE, tree(), fs::copy_options::recursive);
        engine::Application::setPersistentDataPath((scratch / "data").string());
        engine::Application::setTemporaryCachePath((scratch / "cache").string());
        engine::Application::setPlaying(true);
        content::Assets::reset();
        SimulationMode::start(tree().string(), scripts);
        content::AssetsBundleSystemInitialize::enableComponents();
        engine::Scenes::setActiveScene(engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene"));
    }
    ~SimulationTest() override {
        runtimes.stop();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    fs::path tree() const { return scratch / "tree"; }
    std::shared_ptr<FixtureScripts> scripts = std::make_shared<FixtureScripts>();

    void write(const std::string& address, const std::string& bytes) const {
        fs::create_directories((tree() / address).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of the statement
        // and a load right after it sees all the bytes.
        std::ofstream(tree() / address, std::ios::binary | std::ios::trunc) << bytes;
    }

    template <class Predicate>
    bool runUntil(Predicate done, int limit = 30) {
        // The condition is asked before each frame and once more at the end, so limit 3 runs at
        // most three frames and a condition that already holds runs none.
        for (int i = 0; i < limit && !done(); ++i) frame();
        return done();
    }

    bool logged(const std::string& text) const {
        for (const auto& line : log.lines())
            if (line.text == text) return true;
        return false;
    }

    fs::path scratch;
};

}  // namespace resource::testing
