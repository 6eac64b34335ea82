// Asset and instance loads from source files: what each kind becomes, the frames a load
// takes, the failure texts, and what a release lets go.
#include "SimulationFixture.h"

#include <gmock/gmock.h>

#include "content/asset/Asset.h"
#include "content/asset/AssetReferences.h"
#include "content/asset/AssetRequest.h"
#include "content/asset/AssetsLabelRequest.h"
#include "content/asset/InstantiateRequest.h"
#include "engine/bundle/Asset.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/bundle/PropertiesComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resource/simulation/SimulatedReferencedAssets.h"

namespace resource::testing {
namespace {

using EResult = content::Request::EResult;

class LoadTest : public SimulationTest {};

TEST_F(LoadTest, AnAsynchronousLoadReportsProgressAndCompletesInALaterFrame) {
    auto request = content::Asset::loadAssetAsync("Assets/Data/note.txt");
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->isDone());
    frame();
    // The first frame takes the load to half and no further; completion needs at least one more.
    // The limit of 3 below counts the frames after this one.
    EXPECT_FALSE(request->isDone());
    EXPECT_FLOAT_EQ(request->progress, 0.5f);
    ASSERT_TRUE(runUntil([&] { return request->isDone(); }, 3));
    ASSERT_EQ(request->result(), EResult::Success);
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->asset);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "A note from the source tree.");
    EXPECT_EQ(text->name(), "note");
    // The first request has not been released, so a second load of the address gives the same
    // finished object instead of a new one.
    EXPECT_EQ(content::Asset::loadAssetAsync("Assets/Data/note.txt"), request) << "shared by address";
}

TEST_F(LoadTest, EachKindBecomesWhatItsBundleEntryWouldGive) {
    auto stats = content::Asset::loadAsset("Assets/Data/stats.asset");
    ASSERT_TRUE(stats->isDone());
    auto data = std::dynamic_pointer_cast<engine::DataAsset>(stats->asset);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->dataType(), "Stats");
    EXPECT_EQ(data->get<int64_t>("hp"), 10);
    EXPECT_EQ(data->get<double>("speed"), 2.5);
    EXPECT_EQ(data->get<std::string>("icon"), "Assets/Data/icon.png");

    auto script = content::Asset::loadAsset("Assets/Libraries/LuaScripts_64/sim/greet.bytes");
    auto source = std::dynamic_pointer_cast<engine::TextAsset>(script->asset);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text(), "return { greeting = \"hello from an unpacked script\" }\n");
    // Checked as the packer checks it, under its chunk name, never as bytecode.
    EXPECT_FALSE(scripts->asked.empty());
    // This matcher also passes on an empty list, which is why the list is first required to hold
    // something. The exact match then rules out the " (bytecode)" suffix that the fixture adds
    // when bytecode is asked for.
    EXPECT_THAT(scripts->asked, ::testing::Each(std::string("sim/greet")));

    auto stack = content::Asset::instantiate("Assets/Prefabs/Stack.prefab", nullptr, false);
    ASSERT_EQ(stack->result(), EResult::Success) << stack->error();
    EXPECT_EQ(stack->gameObject->name(), "Stack(Clone)");
    engine::Transform* top = stack->gameObject->transform()->find("Top");
    ASSERT_NE(top, nullptr) << "the copy of another template, read from its file";
    EXPECT_EQ(top->localPosition(), glm::vec3(0, 2, 0));
    EXPECT_NE(top->find("Lid"), nullptr);
    auto properties = top->gameObject()->getComponent<engine::PropertiesComponent>();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->get<int64_t>("weight"), 12);
    EXPECT_EQ(properties->get<std::string>("stats"), "Assets/Data/stats.asset");
}

TEST_F(LoadTest, FailuresCarryTheBundlesTextsAndTheCauseIsLogged) {
    write("Assets/Broken/empty.asset", "{ \"properties\": {} }");
    // The text holds the marker that FixtureScripts refuses, so the script is found and read but
    // does not compile. It is written as .lua and asked for as .bytes, the extension in a script's
    // address.
    write("Assets/Libraries/LuaScripts_64/sim/broken.lua", "return syntax error!");
    struct Case {
        std::string address;
        bool isAll;
        bool synchronous;
        std::string error;
        // An empty cause skips the log check; it does not claim that nothing was logged.
        std::string cause;  // logged
    };
    // The texts are compared letter for letter and differ by form: the same empty.asset gives one
    // text when loaded over frames and another when waited for, so the spelling in each row is
    // part of what is expected.
    const Case cases[] = {
        {"Assets/Broken/bad.prefab", false, false, "asset is null", "Assets/Broken/bad.prefab:1:18: Missing a name for object member."},
        {"Assets/Broken/bad.prefab", false, true, "asset is null", ""},
        {"Assets/Broken/empty.asset", true, false, "assets is nul", ""},
        {"Assets/Broken/empty.asset", true, true, "assets is null", ""},
        {"Assets/Libraries/Level/Levels/Yard.scene", false, false, "asset is null",
         "Assets/Libraries/Level/Levels/Yard.scene: a scene is loaded through the scene manager"},
        {"Assets/Libraries/LuaScripts_64/sim/broken.bytes", false, false, "asset is null",
         "Assets/Libraries/LuaScripts_64/sim/broken.lua: sim/broken: does not compile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + (c.synchronous ? " waited for" : ""));
        auto request = content::AssetRequest::load(c.address, c.isAll);
        ASSERT_NE(request, nullptr);
        if (c.synchronous) request->waitForCompletion();
        ASSERT_TRUE(runUntil([&] { return request->isDone(); }, 3));
        EXPECT_EQ(request->result(), EResult::Failed);
        EXPECT_EQ(request->error(), c.error);
        if (!c.cause.empty()) {
            EXPECT_TRUE(logged(c.cause));
        }
        // The failed request stays registered; the next case of the same address is a new one.
        request->release();
        // Two frames let the release take effect. The rows repeat addresses, and a failed request
        // left in place would be handed to the next row with the result it already has.
        frames(2);
    }

    // The file is a text asset and no template, so the failure comes from the instantiation and
    // has its own text.
    auto text = content::Asset::instantiate("Assets/Data/note.txt", nullptr, false);
    EXPECT_EQ(text->result(), EResult::Failed);
    EXPECT_EQ(text->error(), "prefab is null");

    // A file that goes between the lookup and the read.
    auto gone = content::Asset::loadAssetAsync("Assets/Data/icon.png");
    // The call above has already looked the file up. Removing the file before any frame runs makes
    // the later read fail, which ends as a failed request rather than as the null that an unknown
    // address gives.
    fs::remove(tree() / "Assets/Data/icon.png");
    ASSERT_TRUE(runUntil([&] { return gone->isDone(); }, 3));
    EXPECT_EQ(gone->error(), "asset is null");
    EXPECT_TRUE(logged("Assets/Data/icon.png: the file is missing"));
}

TEST_F(LoadTest, AReleasedAssetIsLetGoAndTheNextLoadReadsTheFileAgain) {
    auto note = content::Asset::loadAsset("Assets/Data/note.txt");
    // Holding the pointer does not keep the asset alive for the engine: engine::isNull is true
    // once the asset is destroyed, even though the pointer itself is not null. The test depends on
    // this to see the release.
    std::shared_ptr<engine::Asset> first = note->asset;
    auto crate = content::Asset::instantiate("Assets/Prefabs/Crate.prefab", nullptr, false);
    std::shared_ptr<engine::GameObject> instance = crate->gameObject;
    auto crateTemplate = content::AssetRequest::findLoaded("Assets/Prefabs/Crate.prefab")->asset;
    ASSERT_NE(std::dynamic_pointer_cast<engine::ObjectTemplate>(crateTemplate), nullptr);

    note->release();
    crate->release();
    ASSERT_TRUE(runUntil([&] { return engine::isNull(first) && engine::isNull(instance); }));
    EXPECT_TRUE(engine::isNull(crateTemplate)) << "the template goes as with its bundle";
    EXPECT_EQ(content::AssetRequest::findLoaded("Assets/Data/note.txt"), nullptr);

    write("Assets/Data/note.txt", "An edited note.");
    auto again = content::Asset::loadAsset("Assets/Data/note.txt");
    ASSERT_EQ(again->result(), EResult::Success);
    // The old pointer is still held, so its memory cannot be used again for the new asset, and
    // unequal pointers do mean two objects.
    EXPECT_NE(again->asset, first);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(again->asset)->text(), "An edited note.");
}

TEST_F(LoadTest, AnAssetReleasedAndLoadedAgainBeforeTheBinCameIsKept) {
    auto note = content::Asset::loadAsset("Assets/Data/note.txt");
    auto asset = note->asset;
    note->release();
    // No frame runs between the release and this load, so the recycle bin has not acted yet and
    // the same request is taken up again. The three frames that follow would destroy the asset if
    // the earlier release still counted.
    auto again = content::Asset::loadAsset("Assets/Data/note.txt");
    frames(3);
    EXPECT_EQ(again, note);
    EXPECT_EQ(again->asset, asset);
    EXPECT_FALSE(engine::isNull(asset));
}

TEST_F(LoadTest, AnAssetThatALoadedAssetReferencesStaysWhenItsOwnRequestGoes) {
    auto crate = content::Asset::loadAsset("Assets/Prefabs/Crate.prefab");  // references stats, and so icon
    auto stats = content::Asset::loadAsset("Assets/Data/stats.asset");
    auto icon = content::Asset::loadAsset("Assets/Data/icon.png");
    auto note = content::Asset::loadAsset("Assets/Data/note.txt");
    std::shared_ptr<engine::Asset> statsAsset = stats->asset, iconAsset = icon->asset, noteAsset = note->asset;
    // The crate reaches the icon only through the stats, so references are counted along the whole
    // chain: the icon's own request, the stats and the crate make 3.
    EXPECT_EQ(content::AssetReferences::count("Assets/Data/icon.png"), 3) << "its own, the crate's and the stats'";
    stats->release();
    icon->release();
    note->release();
    // Nothing else references the note, so its end shows that the releases have been carried out.
    // Without that, the stats and icon could be found alive simply because nothing had happened
    // yet.
    ASSERT_TRUE(runUntil([&] { return engine::isNull(noteAsset); }));
    frames(3);
    EXPECT_EQ(content::AssetRequest::findLoaded("Assets/Data/stats.asset"), nullptr);
    EXPECT_FALSE(engine::isNull(statsAsset));
    EXPECT_FALSE(engine::isNull(iconAsset));
    crate->release();
    frames(3);
    EXPECT_EQ(content::AssetReferences::count("Assets/Data/icon.png"), 0);
}

// With no bundle to close, nothing but the simulation's own pass lets go of an asset whose
// request went while others referenced it; the packed game's shared bundle closes with the
// last referencing asset.
TEST_F(LoadTest, AnAssetKeptForItsReferencesGoesOnceTheLastReferencingAssetGoes) {
    // Adds a prefab that references a prefab, for the template row. It is written before the cases
    // run and lies in Assets/Prefabs, so it is in the folder that the label row loads as well.
    write("Assets/Prefabs/Shelf.prefab",
          R"({ "components": [ { "type": "Properties", "properties": { "crate": { "asset": "Assets/Prefabs/Crate.prefab" } } } ] })");
    struct Case {
        std::string name;
        std::string referencing;  // an asset's address, or a label's (a folder)
        bool label;
        std::string referenced;
        bool together;  // both released in one frame, else the referenced one frames earlier
    };
    const Case cases[] = {
        {"data, released first", "Assets/Prefabs/Crate.prefab", false, "Assets/Data/stats.asset", false},
        {"data, released together", "Assets/Prefabs/Crate.prefab", false, "Assets/Data/stats.asset", true},
        {"referenced through another asset", "Assets/Prefabs/Crate.prefab", false, "Assets/Data/icon.png", false},
        {"a template", "Assets/Prefabs/Shelf.prefab", false, "Assets/Prefabs/Crate.prefab", false},
        {"by a label's member", "Assets/Prefabs", true, "Assets/Data/stats.asset", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<content::LoadRequest> referencing;
        if (c.label)
            referencing = content::Asset::loadAssets(c.referencing);
        else
            referencing = content::Asset::loadAsset(c.referencing);
        ASSERT_EQ(referencing->result(), EResult::Success) << referencing->error();
        auto referenced = content::Asset::loadAsset(c.referenced);
        ASSERT_EQ(referenced->result(), EResult::Success) << referenced->error();
        std::shared_ptr<engine::Asset> asset = referenced->asset;

        referenced->release();
        if (!c.together) {
            frames(5);
            EXPECT_EQ(content::AssetRequest::findLoaded(c.referenced), nullptr) << "its request went";
            // With its request gone and five frames passed, the asset is held only by the
            // reference from the other one; the release below takes that away.
            EXPECT_FALSE(engine::isNull(asset)) << "still referenced";
        }
        referencing->release();
        EXPECT_TRUE(runUntil([&] { return engine::isNull(asset); }, 10)) << "never let go";
        // Nothing may be left over for the next row, which loads some of the same addresses again.
        EXPECT_EQ(SimulatedReferencedAssets::keptCount(), 0u);
        EXPECT_EQ(content::AssetReferences::count(c.referenced), 0);
    }
}

}  // namespace
}  // namespace resource::testing
