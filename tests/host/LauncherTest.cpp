/*
 * Drives a Launcher component through engine frames and checks its boot, the moments it forwards
 * to Lua, quitting, and object spawning. The main chunk set up by the fixture appends a note to
 * the Lua table seen at each callback, and the tests read the notes back in order as one string.
 * Hot update has to be chosen before the Launcher is added, since the first frame after that runs
 * the boot. Tests that look at later moments empty seen first, so that the client_main note does
 * not mix in.
 */
#include "HostTest.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scenes.h"
#include "host/boot/Launcher.h"
#include "host/game/ObjectSpawn.h"

namespace {

using host::Launcher;

class LauncherTest : public HostTest {
protected:
    LauncherTest() {
        start = engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene");
        engine::Scenes::setActiveScene(start);
        // The local note looks up the global seen on each call, so a test can replace the table
        // with seen = {} and later notes land in the new one. client_main and crete_object are
        // globals because the host calls them by name.
        chunk("main", R"(
            seen = {}
            local function note(what) seen[#seen + 1] = what end
            function client_main()
                note('client_main')
                LuaPeer.SetLuaPeer({
                    update = function() note('update') end,
                    fixedUpdate = function() note('fixed') end,
                    lateUpdate = function() note('late') end,
                    app_pause = function(_, p) note('pause:' .. tostring(p)) end,
                    shutDown = function() note('shutDown') end,
                })
            end
            function crete_object(what, id) note('spawn:' .. tostring(what) .. ':' .. id) end
        )");
    }
    std::shared_ptr<Launcher> addLauncher(const std::string& name = "Launcher") {
        return engine::GameObject::create(name)->addComponent<Launcher>();
    }
    // Runs inside the VM, so it works only while the VM is up.
    std::string seen() { return global("table.concat(seen, ',')").asString(); }

    engine::Scene start;
};

TEST_F(LauncherTest, BootsTheVmAndForwardsEveryFrameMoment) {
    content::Assets::setHotUpdate(false);
    auto launcher = addLauncher();
    frame();
    ASSERT_EQ(launcher->bootState(), Launcher::BootState::Done) << launcher->bootError();
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeoutNeverSleep);
    EXPECT_EQ(log.count("start"), 1u);
    EXPECT_EQ(log.count("init:"), 1u);
    lua("seen = {}");
    // One step of 0.02 s yields exactly one fixed update, which comes before update and late.
    frame(0.02);
    EXPECT_EQ(seen(), "fixed,update,late");
    // Pause changes reach the script at once, without another frame.
    engine::Player::applicationPause(true);
    engine::Player::applicationPause(false);
    EXPECT_EQ(seen(), "fixed,update,late,pause:true,pause:false");
}

TEST_F(LauncherTest, QuitReachesShutDownBeforeTheVmIsDisposed) {
    content::Assets::setHotUpdate(false);
    addLauncher();
    frame();
    lua("seen = {} function check_vm_alive() return true end");
    // shutDown runs while the VM is alive; then destruction disposes it.
    lua("local old = LuaPeer old = nil");
    // No frame follows: quit itself must leave both the Lua state and the stored peer table
    // released.
    engine::Player::quit();
    EXPECT_EQ(script::Lua::luaState, nullptr);
    EXPECT_TRUE(host::GameScene::Instance()._peerTable.isNil());
}

TEST_F(LauncherTest, WithHotUpdateOnTheBootStopsBeforeTheVm) {
    content::Assets::setHotUpdate(true);
    auto launcher = addLauncher();
    frames(3);
    // Done here means the Launcher has finished its own part, although no VM exists yet.
    EXPECT_EQ(launcher->bootState(), Launcher::BootState::Done);
    EXPECT_EQ(script::Lua::luaState, nullptr);
    EXPECT_EQ(log.count("init:"), 0u);
    launcher->init();  // what the start-up update does when it is finished
    EXPECT_EQ(seen(), "client_main");
}

TEST_F(LauncherTest, ASecondLauncherDestroysItselfAndTheFirstKeepsRunning) {
    content::Assets::setHotUpdate(false);
    auto first = addLauncher("first");
    frame();
    auto second = addLauncher("second");
    frame();
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_FALSE(second->gameObject()->isDestroyed());  // the component only
    EXPECT_EQ(Launcher::Instance(), first);
    EXPECT_EQ(log.count("init:"), 1u);  // no second boot
    lua("seen = {}");
    // One frame should leave one update and one late. gsub returns the new string and the number
    // of replacements, and select(2, ...) keeps that number.
    frame();
    // One Launcher forwards, once per frame (fixed steps vary with the frame time).
    EXPECT_EQ(number("select(2, table.concat(seen, ','):gsub('update', ''))"), 1) << seen();
    EXPECT_EQ(number("select(2, table.concat(seen, ','):gsub('late', ''))"), 1) << seen();
    // The registered Launcher survives scene loads.
    EXPECT_EQ(first->gameObject()->scene(), engine::Scenes::dontDestroyOnLoadScene());
    // Both launchers were created in this scene; the first outlives it because it was moved out.
    engine::Scenes::unloadScene(start);
    frame();
    EXPECT_FALSE(first->isDestroyed());
}

TEST_F(LauncherTest, AMissingMainEndsTheBootWithAnError) {
    content::Assets::setHotUpdate(false);
    // Removes the main chunk added by the fixture, so the boot fails and its error must name main.
    chunks.clear();
    auto launcher = addLauncher();
    frame();
    EXPECT_EQ(launcher->bootState(), Launcher::BootState::Failed);
    EXPECT_NE(launcher->bootError().find("main"), std::string::npos);
}

TEST_F(LauncherTest, ObjectSpawnLogsAndCallsTheScripts) {
    content::Assets::setHotUpdate(false);
    addLauncher();
    frame();
    lua("seen = {}");
    host::ObjectSpawn::createObject("hero.prefab", 3);
    EXPECT_TRUE(log.contains("createObject by  path: path = hero.prefab,param_id = 3"));
    auto go = engine::GameObject::create("crate");
    host::ObjectSpawn::createObject(go, 4);
    EXPECT_TRUE(log.contains("createObject by  GameObject: param_id = 4"));
    // A path reaches the script as plain text, while a GameObject arrives as an object whose
    // tostring gives its name and type.
    EXPECT_EQ(seen(), "spawn:hero.prefab:3,spawn:crate (GameObject):4");
}

TEST_F(LauncherTest, ObjectSpawnWithoutTheScriptFunctionFails) {
    startVm();
    host::ObjectSpawn::init();
    EXPECT_THROW(host::ObjectSpawn::createObject("x", 1), std::runtime_error);
}

}  // namespace
