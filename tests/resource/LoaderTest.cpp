// The loader's single-address loads over the packed fixture game: the extension rule,
// sharing, failures, task keys, the synchronous forms and chunk reading.
#include "content/asset/AssetRequest.h"
#include "content/request/LoadRequest.h"
#include "engine/bundle/Asset.h"
#include "engine/core/GameObject.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/LoadTypes.h"
#include "resource/ResourceFixture.h"

namespace resource::testing {
namespace {

using content::LoadRequest;

// Drives the loader from address to handle. The extension chooses between handing over the asset
// itself and instantiating it; a task is open until the callback has run, and a failed load still
// calls back, with a null handle. Loads of one address share a request that counts its users,
// which most checks here read. This helper gives that count, or -1 when the handle's request is
// missing or of another kind.
int32_t referencesOf(const std::shared_ptr<AutoRes>& handle) {
    auto* request = dynamic_cast<LoadRequest*>(handle->assetSign()->request.get());
    return request ? request->referenceCount() : -1;
}

TEST(LoadTypesTest, TheExtensionAfterTheLastDotDecidesExactly) {
    struct Case {
        const char* address;
        bool loadOnly;
    } cases[] = {
        {"Assets/Prefabs/Crate.prefab", false}, {"Assets/Data/icon.png", true},  {"Assets/Data/settings.asset", true},
        {"Assets/Data/README", false},          {"Assets/Data/icon.PNG", false}, {"Assets/a.png/readme", false},
        {"Assets/Lua/main.bytes", true},         {"Assets/Sound/hit.wav", true},  {"bytes", true},
    };
    // Three cases turn on the last dot: "Assets/a.png/readme" has the extension "png/readme",
    // which matches nothing, "bytes" has no dot and counts whole, so it matches, and "PNG" fails
    // because case matters.
    for (const auto& c : cases) EXPECT_EQ(LoadTypes::isLoadOnly(c.address), c.loadOnly) << c.address;
    EXPECT_EQ(AddressableMgr::GetLoadType().front(), "bytes");
    EXPECT_EQ(AddressableMgr::GetLoadType().back(), "asset");
    EXPECT_EQ(AddressableMgr::GetLoadType().size(), 13u);
}

class LoaderTest : public ResourceTest {};

TEST_F(LoaderTest, PlainAssetsAreLoadedAndEverythingElseInstantiated) {
    initialized();
    Received text, crate, readme;
    load("Assets/Data/note.txt", text, "t");
    load("Assets/Prefabs/Crate.prefab", crate, "c");
    load("Assets/Data/README", readme, "r");
    // The README load is waited for as well: it fails, but its callback still comes.
    ASSERT_TRUE(runUntil([&] { return text.calls && crate.calls && readme.calls; }));

    auto asset = std::dynamic_pointer_cast<engine::TextAsset>(text.handles[0]->assetSign()->asset().object());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "A note from the props bundle.");
    EXPECT_EQ(text.params[0], "t");

    auto instance = std::dynamic_pointer_cast<engine::GameObject>(crate.handles[0]->assetSign()->asset().object());
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->name(), "Crate(Clone)");
    EXPECT_EQ(instance->scene(), engine::Scenes::activeScene());

    // No extension: the whole address counts as one, so it is instantiated, and a text
    // asset is no template.
    EXPECT_EQ(readme.handles[0], nullptr);
    // The line ends in a comma because the label after it is empty.
    EXPECT_EQ(loggedLines("加载失败 ==OnCompleted==== resAddress,resLabel = Assets/Data/README,"), 1u);
    EXPECT_EQ(AddressableMgr::taskCount(), 0u);
}

TEST_F(LoaderTest, TwoLoadsOfOneAssetShareTheRequestAndEachDisposalReleasesOnce) {
    initialized();
    Received first, second;
    load("Assets/Data/note.txt", first);
    // No frame runs between the two calls, so the second load joins a request that is still under
    // way.
    load("Assets/Data/note.txt", second);
    ASSERT_TRUE(runUntil([&] { return first.calls && second.calls; }));
    ASSERT_TRUE(first.handles[0] && second.handles[0]);
    // Each caller gets its own handle over the one request, so each can dispose without touching
    // the other's.
    EXPECT_NE(first.handles[0], second.handles[0]);
    EXPECT_EQ(first.handles[0]->assetSign()->request, second.handles[0]->assetSign()->request);
    EXPECT_EQ(referencesOf(first.handles[0]), 2);
    auto asset = first.handles[0]->assetSign()->asset().object();
    // Held by the test because a disposed handle no longer leads to its request.
    auto request = first.handles[0]->assetSign()->request;

    first.handles[0]->Dispose();
    frames(3);
    // One of two references is gone, 2 - 1 = 1, and the asset has to survive for the second
    // handle.
    EXPECT_EQ(static_cast<LoadRequest&>(*request).referenceCount(), 1);
    EXPECT_FALSE(asset->isDestroyed());

    second.handles[0]->Dispose();
    ASSERT_TRUE(runUntil([&] { return asset->isDestroyed(); }));
    EXPECT_EQ(content::AssetRequest::findLoaded("Assets/Data/note.txt"), nullptr);
}

TEST_F(LoaderTest, AnAddressMissingFromTheCatalogueFailsWithinTheCall) {
    initialized();
    Received plain, instance;
    load("Assets/Data/nothing.txt", plain);
    load("Assets/Prefabs/Nothing.prefab", instance);
    // No frame has run since the loads, so the callbacks must have come from inside the calls.
    EXPECT_EQ(plain.calls, 1);
    EXPECT_EQ(instance.calls, 1);
    EXPECT_EQ(plain.handles[0], nullptr);
    EXPECT_EQ(instance.handles[0], nullptr);
    // The two log texts tell the paths apart: OnCompleted1 for an asset handed over as it is,
    // OnCompleted for one to be instantiated.
    EXPECT_EQ(loggedLines("加载失败 ==OnCompleted1==== resAddress,resLabel = Assets/Data/nothing.txt,"), 1u);
    EXPECT_EQ(loggedLines("加载失败 ==OnCompleted==== resAddress,resLabel = Assets/Prefabs/Nothing.prefab,"), 1u);
    EXPECT_EQ(AddressableMgr::taskCount(), 0u);
}

TEST_F(LoaderTest, TaskKeysKeepIncreasingAndAreNeverReused) {
    initialized();
    // Reading the next key does not use it up: three loads move it from first to first + 3, and a
    // later read gives the same number.
    int32_t first = AddressableMgr::nextTaskKey();
    Received a, b;
    load("Assets/Data/note.txt", a);
    load("Assets/Data/icon.png", a);
    EXPECT_EQ(AddressableMgr::taskCount(), 2u);
    ASSERT_TRUE(runUntil([&] { return a.calls == 2; }));
    // Finished tasks are removed, yet the next load does not start again from a freed key.
    EXPECT_EQ(AddressableMgr::taskCount(), 0u);
    load("Assets/Data/config.json", b);
    EXPECT_EQ(AddressableMgr::nextTaskKey(), first + 3);
    ASSERT_TRUE(runUntil([&] { return b.calls == 1; }));
    EXPECT_EQ(AddressableMgr::nextTaskKey(), first + 3);
}

TEST_F(LoaderTest, AFailedLoadFailsAgainWithoutANewDownload) {
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    initialized();
    // Counts the requests whose URL contains the text; the transport is not replaced in this test,
    // so the count covers both loads.
    auto sentFor = [&](const std::string& needle) {
        size_t n = 0;
        for (const auto& sent : server->sent()) n += sent.url.find(needle) != std::string::npos;
        return n;
    };
    Received first, second;
    load("Assets/Remote/far.txt", first);
    ASSERT_TRUE(runUntil([&] { return first.calls == 1; }));
    EXPECT_EQ(first.handles[0], nullptr);
    // One request goes out even though the network is reported as unreachable.
    EXPECT_EQ(sentFor("http://cdn.test/content/remote_"), 1u);

    load("Assets/Remote/far.txt", second);
    ASSERT_TRUE(runUntil([&] { return second.calls == 1; }));
    EXPECT_EQ(second.handles[0], nullptr);
    // Still 1: the second load fails without asking the server again, though it logs its own
    // failure, which makes two lines.
    EXPECT_EQ(sentFor("http://cdn.test/content/remote_"), 1u);
    EXPECT_EQ(loggedLines("加载失败 ==OnCompleted1==== resAddress,resLabel = Assets/Remote/far.txt,"), 2u);
}

TEST_F(LoaderTest, ABundleOnlyTheServerHasIsDownloadedAndLoaded) {
    initialized();
    fs::path bundle = serverFile("remote_");
    // The bundle's name carries its hash, so it is found by prefix and served under exactly the
    // name the content system will ask for.
    server->serve("http://cdn.test/content/" + bundle.filename().string(), readFile(bundle));
    Received far;
    load("Assets/Remote/far.txt", far);
    ASSERT_TRUE(runUntil([&] { return far.calls == 1; }));
    ASSERT_TRUE(far.handles[0]);
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(far.handles[0]->assetSign()->asset().object());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "only the content server has this");
    EXPECT_TRUE(fs::exists(downloads() / bundle.filename()));
}

TEST_F(LoaderTest, TheWaitQueueNeverRunsWithATaskLimitOfZero) {
    initialized();
    Received waiting;
    // Placed in the queue directly. The address is one that loads well elsewhere, so only the task
    // limit can hold it back.
    AddressableMgr::waitlist().emplace_back("Assets/Data/note.txt", "", 3, LoadCallback(), nullptr, waiting.action(),
                                            std::any(std::string()));
    AddressableMgr::loadNextAsset();
    frames(5);
    EXPECT_EQ(waiting.calls, 0);
    EXPECT_EQ(AddressableMgr::waitlist().size(), 1u);
}

TEST_F(LoaderTest, SynchronousLoadsFinishWithinTheCall) {
    initialized();
    // No frame runs in this test after the start-up, so each result must be complete when the call
    // returns.
    auto text = AddressableMgr::loadAsset1("Assets/Data/config.json");
    auto asset = std::dynamic_pointer_cast<engine::TextAsset>(text->assetSign()->asset().object());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "{\"level\": 3}");

    auto lamp = AddressableMgr::loadAsset1("Assets/Prefabs/Lamp.prefab");
    auto instance = std::dynamic_pointer_cast<engine::GameObject>(lamp->assetSign()->asset().object());
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->name(), "Lamp(Clone)");

    auto missing = AddressableMgr::loadAsset1("Assets/Data/none.txt");
    // Unlike the callback form, a failed synchronous load returns a handle. Failure shows in its
    // sign, which has no request and no asset.
    ASSERT_TRUE(missing->assetSign());
    EXPECT_EQ(missing->assetSign()->request, nullptr);
    EXPECT_TRUE(missing->assetSign()->asset().isNone());
}

TEST_F(LoaderTest, ChunksAreReadAsTextAssetsAndStayLoaded) {
    initialized();
    auto main = AddressableMgr::loadLua("Assets/Libraries/LuaScripts_64/main.bytes");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->substr(0, 3), "\x1bLJ");  // LuaJIT bytecode
    EXPECT_EQ(AddressableMgr::loadLua("Assets/Libraries/LuaScripts_64/main.bytes"), main);
    auto request = content::AssetRequest::findLoaded("Assets/Libraries/LuaScripts_64/main.bytes");
    ASSERT_TRUE(request);
    // Each loadLua() call adds a reference and hands out no handle that could return it: two calls
    // give 2, and the frames below leave it there.
    EXPECT_EQ(request->referenceCount(), 2);
    frames(5);
    EXPECT_EQ(request->referenceCount(), 2);

    // A chunk that cannot be found gives an empty result.
    EXPECT_FALSE(AddressableMgr::loadLua("Assets/Libraries/LuaScripts_64/missing.bytes"));
    EXPECT_FALSE(AddressableMgr::loadLua("Assets/Data/settings.asset"));  // data, not text
}

}  // namespace
}  // namespace resource::testing
