// Asset, label and instance requests through the Asset facade, over real bundle files:
// sharing, release and reload before the recycle bin, reference counts that keep
// referenced assets, the error texts, the shader-label rule, and instance lifetimes.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "ContentFixture.h"
#include "content/asset/Asset.h"
#include "content/asset/AssetReferences.h"
#include "content/bundle/BundleRequest.h"
#include "engine/bundle/Asset.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/bundle/PropertiesComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;
using ::testing::ElementsAre;

// Addresses in the one "art" bundle. The first names an object tree, while the texture and
// material are plain text entries, so the tests compare object identity and lifetime and never
// look at image or material contents.
constexpr const char* kKnight = "Assets/Prefabs/Knight.prefab";
constexpr const char* kTexture = "Assets/Art/knight.png";
constexpr const char* kMaterial = "Assets/Art/knight.mat";

// Each test calls installArt() itself instead of getting it from SetUp, which leaves a test free
// to build a catalogue of its own, as the sub-asset and broken-bundle tests do.
class AssetRequestTest : public ContentTest {
protected:
    // One shipped bundle "art": a template, a texture and a material that references it.
    void installArt() {
        // The returned index stands for the bundle in the addAsset and ship calls below. The
        // lambda writes the file's real contents, while addAsset only lists addresses, so an
        // address has to appear in both to be loadable.
        int art = addBundle("art", bundleBytes("art", [](engine::BundleWriter& writer) {
            EXPECT_TRUE(writer.addTemplate(kKnight, taggedTree("Knight", "knight")));
            EXPECT_TRUE(writer.addText(kTexture, "pixels"));
            EXPECT_TRUE(writer.addText(kMaterial, "material"));
        }));
        addAsset(kKnight, art);
        addAsset(kTexture, art);
        // The list holds catalogue positions in the order of the addAsset calls: the knight is 0
        // and the texture 1. Adding an asset ahead of the texture would shift it and make the
        // material reference something else.
        addAsset(kMaterial, art, {1});  // references the texture
        ship(art);
        install();
    }
};

// Loading an address that is already loaded gives back the same request with one more reference. A
// callback added to that finished request is still called, but on the next frame, so a caller can
// attach it after the load call returns.
TEST_F(AssetRequestTest, OneAddressIsOneSharedRequest) {
    installArt();
    auto first = Asset::loadAssetAsync(kTexture);
    ASSERT_TRUE(runUntilDone(first));
    int heard = 0;
    auto second = Asset::loadAssetAsync(kTexture);
    second->completeAction.push_back([&](Request&) { ++heard; });
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->referenceCount(), 2);
    EXPECT_EQ(heard, 0) << "not within the caller's own call";
    frame();
    EXPECT_EQ(heard, 1);
    // This counter follows started requests and references between assets, not the holders of a
    // request: two holders share one start, so it reads 1 while referenceCount() reads 2.
    EXPECT_EQ(AssetReferences::count(kTexture), 1) << "started once";
}

// No frame runs between the release and the second load, so the request drops to zero references
// and is picked up again before the recycle bin sees it. The bin has to look at the count when it
// runs, not at the fact that a release happened.
TEST_F(AssetRequestTest, ReleasedAndLoadedAgainBeforeTheBinRunsKeepsItsAsset) {
    installArt();
    auto request = Asset::loadAssetAsync(kTexture);
    ASSERT_TRUE(runUntilDone(request));
    auto texture = request->asset;
    request->release();

    auto again = Asset::loadAssetAsync(kTexture);
    EXPECT_EQ(again, request);
    // Enough frames for the bin to have disposed of the request and unloaded the texture, had the
    // earlier release still counted.
    frames(3);
    EXPECT_EQ(again->result(), EResult::Success);
    EXPECT_EQ(again->asset, texture);
    EXPECT_FALSE(texture->isDestroyed());

    // Released for good: disposed of and, once nothing counts the address, unloaded.
    again->release();
    // Disposal takes more than one frame: the request goes in one pass of the bin and its asset's
    // unload is queued for a later one.
    frames(3);
    EXPECT_FALSE(AssetRequest::findLoaded(kTexture));
    EXPECT_TRUE(texture->isDestroyed());
}

// Covers the gap between the disposal of a request and the unload of its asset. A load falling in
// that gap makes a new request for an object that is already queued for unloading, and the object
// must survive.
TEST_F(AssetRequestTest, AnAssetLoadedAgainBeforeItsQueuedUnloadStays) {
    installArt();
    // Another holder of the bundle (one that does not reference the texture) keeps it open
    // across the texture's disposal.
    auto knight = Asset::loadAsset(kKnight);
    auto request = Asset::loadAsset(kTexture);
    auto texture = request->asset;
    request->release();
    // Exactly one frame matters here. With none the old request would simply be shared again, and
    // with more the texture would already be unloaded, so neither would reach the gap under test.
    frame();  // disposed of; its unload queued for the next pass of the bin
    ASSERT_FALSE(AssetRequest::findLoaded(kTexture));

    auto reloaded = Asset::loadAsset(kTexture);
    ASSERT_EQ(reloaded->result(), EResult::Success);
    // Lets the queued unload come up for processing. By then the new request counts the address
    // again, which is what makes the unload leave the texture alone.
    frames(2);
    EXPECT_EQ(reloaded->asset, texture) << "the bundle gave the live object";
    EXPECT_FALSE(texture->isDestroyed()) << "the queued unload passed over it";
}

// Unloading goes by the count of an address, not by the life of its own request. The texture is
// counted twice, once for its request and once for the material that references it, and is
// unloaded only after both are gone.
TEST_F(AssetRequestTest, AReferencedAssetStaysWhileItsReferrerIsLoaded) {
    installArt();
    auto texture = Asset::loadAsset(kTexture);
    auto material = Asset::loadAsset(kMaterial);
    EXPECT_EQ(AssetReferences::count(kTexture), 2);
    auto pixels = texture->asset;

    texture->release();
    frames(3);
    EXPECT_FALSE(AssetRequest::findLoaded(kTexture)) << "its request is disposed of";
    EXPECT_FALSE(pixels->isDestroyed()) << "the material still counts it";
    // Of the two counts the texture's own request gave back one, and the one left belongs to the
    // material.
    EXPECT_EQ(AssetReferences::count(kTexture), 1);

    auto materialAsset = material->asset;
    // Releasing the material gives back its own count and the one it held on the texture, so both
    // addresses fall to 0 without another call for the texture.
    material->release();
    frames(3);
    EXPECT_TRUE(materialAsset->isDestroyed());
    EXPECT_EQ(AssetReferences::count(kTexture), 0);
    EXPECT_EQ(AssetReferences::count(kMaterial), 0);
}

// A request releases through the entry its start counted in; that entry is gone after an
// engine reset, and the release must count the address anew instead of following it.
TEST_F(AssetRequestTest, AReleaseAfterAResetDoesNotFollowTheOldCount) {
    installArt();
    auto link = AssetReferences::retainLinked(HashedPath(kTexture), false);
    restart();
    // Starts a new entry for the same address with a count of 1. The link taken before the restart
    // does not belong to this entry.
    AssetReferences::retain(kTexture, false);
    // The release has to take 1 from the new entry, giving 0. Had it followed the old link, the
    // new entry would still stand at 1 and the check below would fail.
    EXPECT_EQ(AssetReferences::release(link, HashedPath(kTexture), false), 0);
    EXPECT_EQ(AssetReferences::count(kTexture), 0);
}

// A template shares its bundle's life: disposing of its request leaves the object alive, and it is
// destroyed only when the bundle closes. The texture's request serves here as the second holder
// that keeps the bundle open in between.
TEST_F(AssetRequestTest, TemplatesAreNotUnloadedApartFromTheirBundle) {
    installArt();
    auto keepBundle = Asset::loadAsset(kTexture);
    auto knight = Asset::loadAsset(kKnight);
    auto prefab = knight->asset;
    ASSERT_TRUE(std::dynamic_pointer_cast<engine::ObjectTemplate>(prefab));
    knight->release();
    frames(3);
    EXPECT_FALSE(AssetRequest::findLoaded(kKnight));
    EXPECT_FALSE(prefab->isDestroyed()) << "its bundle is still open";
    // The engine logs this text when asked to unload something like a template by itself, so its
    // absence shows that no such unload was tried.
    EXPECT_FALSE(log.contains("UnloadAsset may only be used on individual assets"));

    keepBundle->release();
    frames(3);
    EXPECT_TRUE(prefab->isDestroyed()) << "gone with its bundle";
}

// Every kind of load answers an unknown name with a null request at once, so callers have to check
// the pointer before using it. Nothing reaches the scheduler, and the log is the only trace.
TEST_F(AssetRequestTest, AddressesAndLabelsMissingFromTheCatalogueGiveNone) {
    installArt();
    EXPECT_FALSE(Asset::loadAssetAsync("Assets/Nope.png"));
    EXPECT_FALSE(Asset::loadAsset("Assets/Nope.png"));
    EXPECT_FALSE(Asset::loadAssets("nolabel"));
    EXPECT_FALSE(Asset::loadScene("Assets/Levels/Nope.scene", false));
    EXPECT_FALSE(Asset::instantiate("Assets/Nope.prefab"));
    EXPECT_FALSE(RequestScheduler::working()) << "nothing was sent";
    // The two texts differ by the space after the colon and neither contains the other, so they
    // are counted apart. The asynchronous and the synchronous load of this address account for the
    // 2 of each.
    EXPECT_EQ(log.count("not find:Assets/Nope.png"), 2u);
    EXPECT_EQ(log.count("not find: Assets/Nope.png"), 2u);
    EXPECT_EQ(log.count("not find: nolabel"), 1u);
}

struct FailureCase {
    const char* name;
    bool isAll;
    bool synchronous;
    // Compared whole with the request's error, so changing even one letter of a text breaks its
    // case.
    const char* error;
};

class AssetFailureTest : public ContentTest, public ::testing::WithParamInterface<FailureCase> {};

// The catalogue lists an address that its bundle does not hold.
TEST_P(AssetFailureTest, AnAddressItsBundleDoesNotHold) {
    const FailureCase& c = GetParam();
    int art = addBundle("art", textBundle("art", {{kTexture, "pixels"}}));
    addAsset("Assets/Art/lost.png", art);
    ship(art);
    install();

    // Takes isAll as an argument, which lets one test body cover both single and group loads.
    auto request = AssetRequest::load("Assets/Art/lost.png", c.isAll);
    // Finishes the request before any frame has run, so the synchronous path sets the error.
    // Without this call the frames of runUntilDone drive the asynchronous path instead.
    if (c.synchronous) request->waitForCompletion();
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), c.error);
}

// All four combinations of single or group with asynchronous or synchronous, since each path
// reports an absent asset by itself.
INSTANTIATE_TEST_SUITE_P(Texts, AssetFailureTest,
                         ::testing::Values(FailureCase{"Async", false, false, "asset is null"},
                                           FailureCase{"Sync", false, true, "asset is null"},
                                           FailureCase{"AsyncAll", true, false, "assets is nul"},
                                           FailureCase{"SyncAll", true, true, "assets is null"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetRequestTest, WithSubAssetsTheResultIsTheWholeGroup) {
    int ui = addBundle("ui", bundleBytes("ui", [](engine::BundleWriter& writer) {
        EXPECT_TRUE(writer.addText("Assets/UI/atlas.png", "atlas"));
        EXPECT_TRUE(writer.addText("Assets/UI/atlas.png/icon", "icon"));
        // Makes the icon a sub-asset of the atlas. Only the atlas is listed in the catalogue
        // below, so the icon can be reached only through its owner.
        EXPECT_TRUE(writer.setOwner("Assets/UI/atlas.png/icon", "Assets/UI/atlas.png"));
    }));
    addAsset("Assets/UI/atlas.png", ui);
    ship(ui);
    install();

    // The second argument asks for the asset together with its sub-assets. The result is then a
    // list with the owner first, and the single asset field stays null.
    auto request = AssetRequest::load("Assets/UI/atlas.png", true);
    ASSERT_TRUE(runUntilDone(request));
    ASSERT_EQ(request->result(), EResult::Success) << request->error();
    auto objects = request->resultObjsT<engine::TextAsset>();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->text(), "atlas");
    EXPECT_EQ(objects[1]->text(), "icon");
    EXPECT_FALSE(request->asset);
}

class LabelRequestTest : public ContentTest {
protected:
    // Label members in one shipped bundle; "missing" is listed but not in the bundle.
    void installLabel(const std::string& label, const std::vector<std::string>& paths, bool withMissing = false) {
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& path : paths) texts.emplace_back(path, "text of " + path);
        int bundle = addBundle("labelled", textBundle("labelled", texts));
        for (const auto& path : paths) addAsset(path, bundle, {}, label);
        if (withMissing) addAsset("Assets/Label/missing.txt", bundle, {}, label);
        ship(bundle);
        install();
    }
};

struct ShaderRuleCase {
    const char* label;
    // How many of the three listed paths should become members: 3 for an ordinary label, 2 when
    // the .shadersubgraph path is left out.
    size_t members;
};

class ShaderLabelTest : public LabelRequestTest, public ::testing::WithParamInterface<ShaderRuleCase> {};

// A path that is left out is not loaded at all, rather than loaded and dropped from the result.
// The last check shows this by looking for a request of its own, which may exist only when all 3
// are members.
TEST_P(ShaderLabelTest, ShaderLabelsLeaveOutShaderGraphs) {
    installLabel(GetParam().label, {"Assets/Shaders/lit.shader", "Assets/Shaders/water.shadersubgraph",
                                    "Assets/Shaders/unlit.shader"});
    auto request = Asset::loadAssetsAsync(GetParam().label);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_EQ(request->assetsRequest.size(), GetParam().members);
    EXPECT_EQ(request->resultObjsT<engine::TextAsset>().size(), GetParam().members);
    EXPECT_EQ(!!AssetRequest::findLoaded("Assets/Shaders/water.shadersubgraph"), GetParam().members == 3);
}

// The rule looks for lower-case "shader" anywhere in the label: "myshaderpack" is filtered down to
// 2, while "Shaders" with its capital keeps all 3, just as "materials" does.
INSTANTIATE_TEST_SUITE_P(Rule, ShaderLabelTest,
                         ::testing::Values(ShaderRuleCase{"shaders", 2}, ShaderRuleCase{"shader", 2},
                                           ShaderRuleCase{"myshaderpack", 2}, ShaderRuleCase{"materials", 3},
                                           ShaderRuleCase{"Shaders", 3}),
                         [](const auto& info) { return std::string(info.param.label); });

// With both members left out there is nothing to wait for. The request must still finish, with
// progress at 1 although max is 0, and give an empty array instead of no result.
TEST_F(LabelRequestTest, ALabelOfSkippedAssetsOnlySucceedsEmpty) {
    installLabel("shaders", {"Assets/Shaders/a.shadersubgraph", "Assets/Shaders/b.shadersubgraph"});
    auto request = Asset::loadAssetsAsync("shaders");
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success);
    EXPECT_EQ(request->max, 0);
    EXPECT_FLOAT_EQ(request->progress, 1.0f);
    ASSERT_TRUE(request->resultObj().isArray());
    EXPECT_TRUE(request->resultObj().objects()->empty());
}

TEST_F(LabelRequestTest, TheFirstMissingMemberFailsTheLabel) {
    installLabel("ui", {"Assets/Label/a.txt", "Assets/Label/b.txt"}, true);
    // Each round has to dispose of its request completely, because a failed request still loaded
    // under the label would be shared with the next round and hide the other path.
    for (bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous ? "synchronous" : "asynchronous");
        auto request = synchronous ? Asset::loadAssets("ui") : Asset::loadAssetsAsync("ui");
        ASSERT_TRUE(runUntilDone(request));
        EXPECT_EQ(request->result(), EResult::Failed);
        // The member's own error followed by " path " and its address, so a failed label tells
        // which member was at fault.
        EXPECT_EQ(request->error(), "asset is null path Assets/Label/missing.txt");
        request->release();
        frames(3);
        EXPECT_EQ(AssetsLabelRequest::loadedCount(), 0u);
        EXPECT_EQ(AssetRequest::loadedCount(), 0u) << "its members were released";
    }
}

TEST_F(LabelRequestTest, MembersAreSharedAndReleasedOnceByTheLabel) {
    installLabel("ui", {"Assets/Label/a.txt", "Assets/Label/b.txt"});
    auto single = Asset::loadAsset("Assets/Label/a.txt");
    auto label = Asset::loadAssets("ui");
    ASSERT_EQ(label->result(), EResult::Success) << label->error();
    EXPECT_EQ(single->referenceCount(), 2);
    EXPECT_EQ(label->assets[0], single->asset);

    label->release();
    frames(3);
    EXPECT_FALSE(AssetsLabelRequest::findLoaded("ui"));
    EXPECT_EQ(single->referenceCount(), 1) << "released once";
    EXPECT_FALSE(AssetRequest::findLoaded("Assets/Label/b.txt"));
    EXPECT_FALSE(single->asset->isDestroyed());
}

class InstantiateRequestTest : public AssetRequestTest {};

TEST_F(InstantiateRequestTest, AnInstanceLivesAsLongAsItsRequest) {
    installArt();
    auto parent = engine::GameObject::create("Stage");
    // The parent stands off the origin so that the two placement modes give different numbers:
    // keeping local placement puts the instance at world x = 0 + 10 = 10.
    parent->transform()->setPosition({10, 0, 0});
    auto request = Asset::instantiateAsync(kKnight, parent->transformPtr(), false);
    ASSERT_TRUE(runUntilDone(request));
    ASSERT_EQ(request->result(), EResult::Success) << request->error();
    auto knight = request->resultObjT<engine::GameObject>();
    ASSERT_TRUE(knight);
    EXPECT_EQ(knight->transform()->parent(), parent->transform());
    EXPECT_FLOAT_EQ(knight->transform()->position().x, 10.0f) << "local placement kept under the parent";
    auto tag = knight->getComponent<engine::PropertiesComponent>();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->get<std::string>("tag"), "knight");

    // The request owns the instance. Releasing it only queues the disposal, which later destroys
    // the game object and gives back the template's request that the instance had been holding.
    request->release();
    EXPECT_FALSE(knight->isDestroyed()) << "not before the recycle bin";
    frames(3);
    EXPECT_TRUE(knight->isDestroyed());
    EXPECT_FALSE(AssetRequest::findLoaded(kKnight)) << "the template's request went with it";
}

// With true as the last argument the world position is kept: the instance stays at world x = 0
// under a parent at 10, so its local x becomes 0 - 10 = -10.
TEST_F(InstantiateRequestTest, SynchronousInstancesKeepTheirWorldPlacementOnRequest) {
    installArt();
    auto parent = engine::GameObject::create("Stage");
    parent->transform()->setPosition({10, 0, 0});
    auto request = Asset::instantiate(kKnight, parent->transformPtr(), true);
    ASSERT_TRUE(request->isDone()) << "finished within the call";
    ASSERT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_FLOAT_EQ(request->gameObject->transform()->position().x, 0.0f);
    EXPECT_FLOAT_EQ(request->gameObject->transform()->localPosition().x, -10.0f);
}

// The texture itself loads well; the failure comes afterwards, when the loaded asset turns out not
// to be a template. The asset request must be let go at that point, without waiting for the caller
// to release the failed instance request.
TEST_F(InstantiateRequestTest, OnlyTemplatesCanBeInstantiated) {
    installArt();
    auto request = Asset::instantiateAsync(kTexture);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), "prefab is null");
    EXPECT_FALSE(request->_assetRequest) << "released at once";
    frames(3);
    EXPECT_FALSE(AssetRequest::findLoaded(kTexture));
}

TEST_F(InstantiateRequestTest, ABundleFailurePassesUp) {
    int art = addBundle("art", textBundle("art", {{kKnight, "x"}}));
    addAsset(kKnight, art);
    // Shipped in place of the bytes the catalogue was built from, so the bundle is listed
    // correctly but cannot be opened. The bundle's error text has to come up unchanged through the
    // asset request to the instance request.
    std::string broken = "not a bundle";
    ship(art, &broken);
    install();
    auto request = Asset::instantiate(kKnight);
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), "asstBundle is null,art.bundle");
}

}  // namespace
}  // namespace content::testing
