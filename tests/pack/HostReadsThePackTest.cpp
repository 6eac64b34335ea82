// The packed sample loaded by the content system itself, as the host does after start-up:
// the package description, the version list and the manifests from the package directory,
// then chunks, instances, labels and scenes through the Asset facade.
#include <lua.hpp>

#include "PackFixture.h"
#include "content/ContentRuntime.h"
#include "content/asset/Asset.h"
#include "content/bundle/AutoReleaseTimer.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/Downloader.h"
#include "content/request/RecycleBin.h"
#include "content/request/Request.h"
#include "content/request/RequestScheduler.h"
#include "engine/app/Application.h"
#include "engine/bundle/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"

namespace pack::testing {
namespace {

using content::Assets;
using EResult = content::Request::EResult;
using content::Utility;

// Packs the sample, then sets up the content system on the result. The parameter says whether the
// package is packed with "encry" on, and both kinds must load alike.
class HostReadsThePack : public PackTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        runtimes.add<content::ContentRuntime>();
        useFixture("sample");
        if (GetParam()) {  // the same with every bundle 235 bytes into its file
            std::string description = readBytes(source() / "pack.json");
            // Inserted right behind the first brace; the trailing comma joins it to the keys that
            // follow.
            description.insert(description.find('{') + 1, R"("encry": true,)");
            write("pack.json", description);
        }
        PackResult result = pack();
        ASSERT_TRUE(result.ok) << result.error;

        // The pack's output folder plays the part of the installed package, while downloads and
        // cache get folders of their own under the test's root.
        engine::Application::setStreamingAssetsPath(output().string());
        engine::Application::setPersistentDataPath((root_ / "data").string());
        engine::Application::setTemporaryCachePath((root_ / "cache").string());
        // These settings are static and shared by the whole process, so they are reset before the
        // new ones are made.
        Assets::reset();
        Assets::setChannel("taptap");
        auto package = Utility::loadFromFile<content::PackageAssets>(Assets::getPackageDataPath("packageassets.json"));
        // Shows that the key went from pack.json through the packer into the package description;
        // loading below depends on the same flag.
        EXPECT_EQ(package->encry, GetParam());
        Assets::setPackageAssets(package);
        Assets::setEncry(package->encry);
        Assets::setOfflineMode(package->offlineMode);
        auto versions = Utility::loadFromFile<content::Versions>(Assets::getPackageDataPath("versions.json"));
        // The version list only names the manifest files. Each manifest is read and attached here,
        // before the list is handed to Assets.
        for (const auto& version : versions->versions())
            version->manifest = Utility::loadFromFile<content::Manifest>(Assets::getPackageDataPath(version->file));
        Assets::setVersions(versions);
        Assets::setDownloadURL(package->downloadURL);
        // The content server: the Server folder at the download URL.
        for (const auto& [name, bytes] : readFolder(output() / "Server")) server->serve(package->downloadURL + "/" + name, bytes);
        // The fake transport takes the place of the network, so a download can only be answered by
        // the files registered above.
        engine::WebRequests::setTransport(server);
        engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        content::RequestScheduler::enable();
        content::RecycleBin::enable();
        content::Downloader::enable();
        content::AutoReleaseTimer::enable();
        frame();
    }
    void TearDown() override { runtimes.stop(); }

    // Made anew with each fixture object, so the count of sent requests starts at zero in every
    // test.
    std::shared_ptr<engine::FakeWebTransport> server = std::make_shared<engine::FakeWebTransport>();
};

// Goes through the Asset facade once for each kind of content. Every request is checked for its
// result first, so a failure prints the request's own error.
TEST_P(HostReadsThePack, ChunksInstancesLabelsAndScenesLoad) {
    auto chunk = content::Asset::loadAsset("Assets/Libraries/LuaScripts_64/demo/game.bytes");
    ASSERT_TRUE(chunk);
    ASSERT_EQ(chunk->result(), EResult::Success) << chunk->error();
    auto text = chunk->resultObjT<engine::TextAsset>();
    ASSERT_TRUE(text);
    lua_State* L = luaL_newstate();
    // The chunk is loaded but not run: 0 means Lua accepts the bytes, which it would not if they
    // had been read from the wrong offset.
    EXPECT_EQ(luaL_loadbuffer(L, text->bytes().data(), text->bytes().size(), "=game"), 0);
    lua_close(L);

    auto knight = content::Asset::instantiate("Assets/Prefabs/Knight.prefab");
    ASSERT_TRUE(knight);
    ASSERT_EQ(knight->result(), EResult::Success) << knight->error();
    ASSERT_TRUE(knight->gameObject);
    EXPECT_EQ(knight->gameObject->layer(), 8);
    // The path walks down the children by name, from Hand to Blade, so it also shows that the
    // prefab's hierarchy came through the pack.
    engine::Transform* blade = knight->gameObject->transform()->find("Hand/Blade");
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->localPosition(), glm::vec3(0, 1, 0));

    // "shader" is a label, not an address, so the result is a list; in the sample it holds one
    // asset.
    auto shaders = content::Asset::loadAssets("shader");
    ASSERT_TRUE(shaders);
    ASSERT_EQ(shaders->result(), EResult::Success) << shaders->error();
    auto loaded = shaders->resultObjsT<engine::DataAsset>();
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_TRUE(loaded[0]);
    EXPECT_EQ(loaded[0]->dataType(), "Shader");

    auto town = content::Asset::loadScene("Assets/Libraries/Level/Levels/Town.scene", true);
    ASSERT_TRUE(town);
    ASSERT_EQ(town->result(), EResult::Success) << town->error();
    // The scene's objects are looked up only after a frame has run.
    frame();
    EXPECT_TRUE(engine::GameObject::find("Guard/Hand/Blade"));

    // The requests have different types, so the list is spelled out with their common base for one
    // loop to release them. They are kept until here because the objects checked above come from
    // them.
    for (content::LoadRequest* request : std::initializer_list<content::LoadRequest*>{chunk.get(), knight.get(), shaders.get(), town.get()})
        request->release();
}

// This bundle is left out of the package itself, so loading the note has to fetch it from the fake
// server. The bytes are compared with the fixture's file to cover the whole way from source to
// download.
TEST_P(HostReadsThePack, ServerOnlyBundlesComeFromTheServerFolder) {
    auto notes = content::Asset::loadAsset("Assets/Extra/notes.txt");
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->result(), EResult::Success) << notes->error();
    auto text = notes->resultObjT<engine::TextAsset>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->bytes(), readBytes(fixture("sample/Assets/Extra/notes.txt")));
    // The version list and the manifests were read from the package folder, so the bundle is the
    // only thing requested.
    ASSERT_EQ(server->sent().size(), 1u);
    EXPECT_TRUE(server->sent()[0].url.ends_with(".bundle"));
    notes->release();
}

// Bool() gives false and true, which run as "Plain" and "Encry".
INSTANTIATE_TEST_SUITE_P(Packer, HostReadsThePack, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Encry" : "Plain"; });

}  // namespace
}  // namespace pack::testing
