// The loader as the scripts meet it: AssetProxy in a started VM whose chunks come out of
// the packed scripts bundle, callbacks with their table and data, handles the collector
// finalizes, scenes with their unload callback.
#include "ScriptVm.h"
#include "bridge/BridgeRuntime.h"
#include "bridge/ScriptErrors.h"
#include "content/asset/AssetRequest.h"
#include "host/scene/SceneManager.h"
#include "resource/ResourceFixture.h"
#include "resource/handle/ResourcesManager.h"

namespace resource::testing {
namespace {

class ResourceBindingTest : public ResourceTest {
protected:
    ResourceBindingTest() { runtimes.add<bridge::BridgeRuntime>(); }  // the script error report

    // Each test calls this itself, since only one wants the main chunk. The loader is initialized
    // first because the main chunk is read through it while the VM starts.
    void startVm(bool loadMain = false) {
        initialized();
        host::SceneManager::Initialize();
        vm.start(loadMain);
    }
    void lua(const std::string& code) { vm.run(code); }
    bridge::LuaValue eval(const std::string& expression) { return vm.eval(expression); }
    bool truthy(const std::string& expression) { return vm.truthy(expression); }

    // The lambda reaches for AddressableMgr only when a chunk is asked for, so the VM object can
    // be built before the loader is initialized.
    ScriptVm vm{[](const std::string& address) { return AddressableMgr::loadLua(address); }};
};

TEST_F(ResourceBindingTest, TheEntryChunkAndItsModulesComeOutOfTheBundles) {
    startVm(true);
    // The global `greeting` is set by the chunks from the bundle; no test code assigns it.
    EXPECT_EQ(eval("greeting").asString(), "hello from a bundle");
}

TEST_F(ResourceBindingTest, CallbacksGetTheirTableTheHandleAndTheData) {
    startVm();
    // With an owner table the callback gets (self, handle, data), without one just (handle, data).
    // The data comes back as it was given, whether number or string.
    lua(R"(
        owner = { name = "owner" }
        AssetProxy.Load("Assets/Data/note.txt", 42, function(self, handle, data)
            got = { self = self, handle = handle, data = data }
        end, owner)
        AssetProxy.Load("Assets/Data/icon.png", "plain", function(handle, data) plain = { handle = handle, data = data } end)
        AssetProxy.Load("Assets/Data/gone.txt", "x", function(handle, data) missing = { handle = handle, data = data } end)
    )");
    // Checked before any frame has run: for an unknown address the callback is called within Load
    // itself, with a nil handle but with its data.
    EXPECT_TRUE(truthy("missing ~= nil and missing.handle == nil and missing.data == 'x'"));
    ASSERT_TRUE(runUntil([&] { return truthy("got ~= nil and plain ~= nil"); }));
    EXPECT_TRUE(truthy("got.self == owner and got.data == 42"));
    EXPECT_EQ(eval("got.handle.assetSign.asset.text").asString(), "A note from the props bundle.");
    EXPECT_TRUE(truthy("bridge.typename(got.handle) == 'AutoRes' and got.handle.isDisposed == false"));
    EXPECT_TRUE(truthy("plain.data == 'plain' and plain.handle.assetSign.asset.name == 'icon'"));
    // Disposing takes effect at once and drops the sign, so a script must read the asset before it
    // disposes the handle.
    lua("got.handle:Dispose()");
    EXPECT_TRUE(truthy("got.handle.isDisposed and got.handle.assetSign == nil"));
}

TEST_F(ResourceBindingTest, AnErrorInACallbackIsReportedAndTheTaskStillEnds) {
    startVm();
    lua(R"(AssetProxy.Load("Assets/Data/note.txt", nil, function(handle) kept = handle; error("callback fails") end))");
    // Waits for the task count rather than for a script variable, because the point is that the
    // task ends in spite of the error.
    ASSERT_TRUE(runUntil([&] { return AddressableMgr::taskCount() == 0; }));
    EXPECT_EQ(bridge::ScriptErrors::total(), 1u);  // counted like the game table's errors
    ASSERT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
    // rfind with position 0 is a prefix test: the traceback that follows may vary, but the script
    // position and the message may not.
    EXPECT_EQ(log.texts(engine::LogSeverity::Error)[0].rfind("test:1: callback fails\nstack traceback:", 0), 0u);
    // The handle was stored before the error was raised, and the failed callback did not take its
    // asset away.
    EXPECT_TRUE(truthy("kept.assetSign.asset ~= nil"));
}

TEST_F(ResourceBindingTest, AHandleTheScriptsDropIsReleasedAfterTheCollectorRuns) {
    startVm();
    // Only the text is kept in a global. The handle is a parameter that nothing refers to once the
    // callback returns, so the collector may take it.
    lua(R"(AssetProxy.Load("Assets/Data/config.json", nil, function(handle) seen = handle.assetSign.asset.text end))");
    ASSERT_TRUE(runUntil([&] { return truthy("seen ~= nil"); }));
    // Held by the host so that the count can still be read after the script's handle is gone.
    auto request = content::AssetRequest::findLoaded("Assets/Data/config.json");
    ASSERT_TRUE(request);
    lua("collectgarbage('collect')");
    EXPECT_EQ(request->referenceCount(), 1);  // the finalizer only marked it
    // The release itself happens in the next frame, which takes the count from 1 to 0. A check
    // straight after the collection would still see the asset in use.
    frame();
    EXPECT_EQ(request->referenceCount(), 0);
}

TEST_F(ResourceBindingTest, SynchronousLoadsAndLabelsReadBack) {
    startVm();
    // LoadSyn returns a handle even for a prefab that does not exist, with a sign whose asset is
    // nil. Load differs here: its callback gets a nil handle.
    lua(R"(
        lamp = AssetProxy.LoadSyn("Assets/Prefabs/Lamp.prefab")
        none = AssetProxy.LoadSyn("Assets/Prefabs/None.prefab")
        sign = AssetSign.New()
        empty = AutoRes.New()
    )");
    // The "(Clone)" suffix shows that the script got an instance and not the prefab itself.
    EXPECT_EQ(eval("lamp.assetSign.asset.name").asString(), "Lamp(Clone)");
    EXPECT_TRUE(truthy("none.assetSign ~= nil and none.assetSign.asset == nil"));
    EXPECT_TRUE(truthy("sign.sign == 0 and sign.asset == nil and empty.assetSign == nil"));
    lua("AssetProxy.Destroy(lamp.assetSign.asset); AssetProxy.RetryDownLoadAssets()");
    EXPECT_TRUE(truthy("lamp.assetSign.asset ~= nil"));  // Destroy releases requests, not objects
}

TEST_F(ResourceBindingTest, ScenesLoadByLevelNameAndUnloadWithTheirCallback) {
    startVm();
    lua(R"(
        owner = {}
        AssetProxy.LoadScene("Garden.scene", "d", owner, function(self, handle, data)
            loaded = { self = self, handle = handle, data = data }
        end)
        AssetProxy.LoadScene("Nowhere.scene", "d", owner, function() wrong = true end)
    )");
    // Loading takes some frames; runUntil drives them until the callback has set `loaded`.
    ASSERT_TRUE(runUntil([&] { return truthy("loaded ~= nil"); }));
    EXPECT_TRUE(truthy("loaded.self == owner and loaded.data == 'd'"));
    EXPECT_EQ(eval("loaded.handle.assetSign.asset.name").asString(), "Garden");
    EXPECT_TRUE(truthy("loaded.handle.assetSign.asset.isLoaded"));
    EXPECT_EQ(eval("loaded.handle.assetSign.asset.rootCount").asNumber(), 2);
    EXPECT_TRUE(host::SceneManager::GetByName("Garden"));

    lua(R"(AssetProxy.UnloadScene("Garden.scene", owner, function(self) unloaded = self end))");
    // Unloading is not immediate: right after the call the callback has not run, and it follows
    // only in later frames.
    EXPECT_TRUE(truthy("unloaded == nil"));
    ASSERT_TRUE(runUntil([&] { return truthy("unloaded ~= nil"); }));
    // The old handle stays readable after the unload, and its scene reports that it is no longer
    // loaded.
    EXPECT_TRUE(truthy("unloaded == owner and not loaded.handle.assetSign.asset.isLoaded"));
    EXPECT_FALSE(host::SceneManager::GetByName("Garden"));
    // Checked last, after all the frames above, so that a late callback for the unknown scene
    // would be noticed too.
    EXPECT_TRUE(truthy("wrong == nil"));
}

TEST_F(ResourceBindingTest, ACallbackWhoseVmHasGoneIsDropped) {
    startVm();
    lua(R"(
        owner = {}
        AssetProxy.Load("Assets/Data/note.txt", 1, function() error("must not run") end, owner)
        AssetProxy.LoadScene("Garden.scene", "d", owner, function() error("must not run") end)
    )");
    // Both tasks must still be pending at this point, or their callbacks could have run before the
    // VM went.
    EXPECT_EQ(AddressableMgr::taskCount(), 2u);
    script::Lua::Shutdown();
    // The tasks have to run to their end without a VM; their callbacks are dropped, with no error
    // logged.
    ASSERT_TRUE(runUntil([&] { return AddressableMgr::taskCount() == 0; }));
    EXPECT_FALSE(log.contains("must not run"));
    EXPECT_TRUE(log.texts(engine::LogSeverity::Error).empty());
}

}  // namespace
}  // namespace resource::testing
