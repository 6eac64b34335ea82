/*
 * Checks how a manifest turns its two arrays into lookups by path and by label, and how it follows
 * positions from assets to bundles and other assets. Most tests load JSON text through load() and
 * then query the result; one builds the manifest with addBundle and addAsset instead. Lookups fill
 * an AssetRef or AssetListRef, which share ownership of the manifest, so the manifest is held by a
 * shared_ptr. The last test covers LabelAssets, which groups by label without any bundles.
 */
#include <gtest/gtest.h>

#include "content/catalogue/LabelAssets.h"
#include "content/catalogue/Manifest.h"
#include "content/config/Utility.h"

namespace content {
namespace {

// Reports the text when it does not load, so a failing test shows which input was at fault.
std::shared_ptr<Manifest> load(std::string_view text) {
    auto manifest = Utility::loadFromJson<Manifest>(text);
    EXPECT_TRUE(manifest) << text;
    return manifest;
}

// Three bundles (b0 needs b2 and b1), five assets: two share a path, two are not addressable.
const char* const kManifest = R"({
  "manifestBundles":[
    {"bundleName":"b0","hash":"h0","size":10,"depends":[2,1],"file":"b0.bundle"},
    {"bundleName":"b1","hash":"h1","size":11,"file":"b1.bundle"},
    {"bundleName":"b2","hash":"h2","size":12,"file":"sub/b2.bundle"}],
  "ManifestAssets":[
    {"id":1,"path":"Assets/A.prefab","bundleIndex":0,"label":"ui","depends":[3]},
    {"id":2,"path":"Assets/A.prefab","bundleIndex":1,"label":"ui"},
    {"id":3,"path":"Assets/Deps.mat","bundleIndex":2,"addressMode":2,"label":"ui"},
    {"id":4,"path":"Assets/Label.mat","bundleIndex":2,"addressMode":3,"label":"mats"},
    {"id":5,"path":"Assets/B.png","bundleIndex":2,"addressMode":0,"label":"ui","depends":[0,3]}]})";

// Modes 0 and 1 can be found by path or label; modes 2 and 3 cannot. Of the two assets at
// Assets/A.prefab, id 2 comes later in the array and wins the path.
TEST(Manifest, AddressIndexHoldsTheLaterAssetOfAPathAndOnlyAddressableModes) {
    auto manifest = load(kManifest);
    AssetRef asset;
    ASSERT_TRUE(manifest->tryGetAsset("Assets/A.prefab", asset));
    EXPECT_EQ(asset->id, 2);
    EXPECT_EQ(asset->manifest, manifest.get());
    ASSERT_TRUE(manifest->tryGetAsset("Assets/B.png", asset));
    EXPECT_EQ(asset->id, 5);
    EXPECT_FALSE(manifest->tryGetAsset("Assets/Deps.mat", asset));
    // The reference still held id 5 from the lookup before; a failed lookup empties it, so a stale
    // asset cannot be used by mistake.
    EXPECT_FALSE(asset);
    EXPECT_FALSE(manifest->tryGetAsset("Assets/Label.mat", asset));
    EXPECT_FALSE(manifest->tryGetAsset("assets/a.prefab", asset));  // case-sensitive

    AssetListRef list;
    // The one asset labelled mats has mode 3, so the label has no list at all.
    EXPECT_FALSE(manifest->tryGetAssets("mats", list));
    ASSERT_TRUE(manifest->tryGetAssets("ui", list));
    std::vector<int32_t> ids;
    for (const ManifestAsset* a : *list) ids.push_back(a->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 5}));  // manifest order, same path twice
}

// The inner block drops the only named owner of the manifest. From then on the two references keep
// alive the strings, the arrays and the back pointer read below.
TEST(Manifest, LookupsKeepTheManifestAlive) {
    AssetRef asset;
    AssetListRef list;
    {
        auto manifest = load(kManifest);
        ASSERT_TRUE(manifest->tryGetAsset("Assets/B.png", asset));
        ASSERT_TRUE(manifest->tryGetAssets("ui", list));
    }
    EXPECT_EQ(asset->path, "Assets/B.png");
    EXPECT_EQ(list->size(), 3u);
    // Assets/B.png has bundleIndex 2, which is the third bundle, b2.
    EXPECT_EQ(asset->manifest->bundleOf(*asset)->bundleName, "b2");
}

TEST(Manifest, ResolvesBundlesAndReferencedAssetsByPosition) {
    auto manifest = load(kManifest);
    AssetRef asset;
    ASSERT_TRUE(manifest->tryGetAsset("Assets/B.png", asset));
    // The first asset has bundleIndex 0 and so lies in b0, whose depends [2,1] must come back as
    // b2 and b1, in written order and not sorted.
    const ManifestBundle* own = manifest->bundleOf(manifest->ManifestAssets()[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->bundleName, "b0");
    std::vector<std::string> names;
    for (const ManifestBundle* b : manifest->dependenciesOf(*own)) names.push_back(b->bundleName);
    EXPECT_EQ(names, (std::vector<std::string>{"b2", "b1"}));

    // The depends numbers are array positions, not ids. For Assets/B.png they are [0,3]: position
    // 0 is Assets/A.prefab with id 1, and position 3 is Assets/Label.mat with id 4. A target that
    // cannot be looked up itself is still returned.
    EXPECT_EQ(manifest->referencedPathsOf(*asset), (std::vector<std::string>{"Assets/A.prefab", "Assets/Label.mat"}));

    AssetListRef list;
    ASSERT_TRUE(manifest->tryGetAssets("ui", list));
    // The labelled assets' own paths come first, then what each refers to. Ids 1, 2 and 5 give A,
    // A and B; then id 1 adds Label.mat, id 2 adds nothing and id 5 adds A and Label.mat. Repeats
    // are kept.
    EXPECT_EQ(referencedPathsOfLabel(*list),
              (std::vector<std::string>{"Assets/A.prefab", "Assets/A.prefab", "Assets/B.png", "Assets/Label.mat",
                                        "Assets/A.prefab", "Assets/Label.mat"}));
}

// Checking on load is what lets later lookups use positions as they stand. Valid positions run
// from 0 to one less than the array size, so with a single bundle or asset, 1 and -1 are both
// outside.
TEST(Manifest, PositionsOutsideTheArraysAreRefusedOnLoad) {
    const char* cases[] = {
        R"({"ManifestAssets":[{"path":"a"}]})",  // bundleIndex 0 with no bundles
        R"({"manifestBundles":[{"file":"b"}],"ManifestAssets":[{"path":"a","bundleIndex":1}]})",
        R"({"manifestBundles":[{"file":"b"}],"ManifestAssets":[{"path":"a","bundleIndex":-1}]})",
        R"({"manifestBundles":[{"file":"b"}],"ManifestAssets":[{"path":"a","depends":[1]}]})",
        R"({"manifestBundles":[{"file":"b","depends":[0,1]}]})",
    };
    for (const char* text : cases) {
        Manifest manifest;
        std::string error;
        EXPECT_FALSE(json::fromJson(text, manifest, error)) << text;
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
}

TEST(Manifest, BuiltByHandAndCleared) {
    auto manifest = std::make_shared<Manifest>();
    ManifestBundle bundle;
    bundle.file = "b.bundle";
    manifest->addBundle(bundle);
    // Enough assets to grow the array several times: label lists must follow the moves.
    for (int i = 0; i < 100; ++i) {
        ManifestAsset asset;
        asset.id = i;
        asset.path = "Assets/" + std::to_string(i);
        asset.label = i % 2 ? "odd" : "";
        manifest->addAsset(asset);
    }
    AssetRef asset;
    ASSERT_TRUE(manifest->tryGetAsset("Assets/77", asset));
    EXPECT_EQ(asset->id, 77);
    // addAsset must set the back pointer too, as loading does.
    EXPECT_EQ(asset->manifest, manifest.get());
    AssetListRef odd;
    ASSERT_TRUE(manifest->tryGetAssets("odd", odd));
    ASSERT_EQ(odd->size(), 50u);
    EXPECT_EQ((*odd)[49]->id, 99);
    // The even assets have an empty label, which means no label and forms no group.
    EXPECT_FALSE(manifest->tryGetAssets("", odd));

    // Clearing must empty both lookups along with the arrays, or they would still find assets that
    // are gone.
    manifest->clear();
    EXPECT_TRUE(manifest->ManifestAssets().empty());
    EXPECT_TRUE(manifest->manifestBundles().empty());
    EXPECT_FALSE(manifest->tryGetAsset("Assets/77", asset));
    EXPECT_FALSE(manifest->tryGetAssets("odd", odd));
}

TEST(Manifest, LargeManifestLoadsWholeAndTight) {
    std::string text = R"({"manifestBundles":[{"file":"b"}],"ManifestAssets":[)";
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) {
        if (i) text += ',';
        // Each asset refers to position i * 7 modulo 5000, so references point both forwards and
        // backwards: asset 97 refers to 679, and asset 776 to 432.
        text += R"({"id":)" + std::to_string(i) + R"(,"path":"Assets/Item)" + std::to_string(i) +
                R"(.prefab","depends":[)" + std::to_string((i * 7) % kCount) + "]}";
    }
    text += "]}";
    auto manifest = load(text);
    ASSERT_EQ(manifest->ManifestAssets().size(), size_t{kCount});
    // The array is sized from the text, not doubled past the end.
    EXPECT_LT(manifest->ManifestAssets().capacity(), size_t{kCount} * 105 / 100);
    // A step of 97 samples assets across the whole array while keeping the test quick.
    for (int i = 0; i < kCount; i += 97) {
        AssetRef asset;
        ASSERT_TRUE(manifest->tryGetAsset("Assets/Item" + std::to_string(i) + ".prefab", asset)) << i;
        EXPECT_EQ(asset->id, i);
        EXPECT_EQ(manifest->referencedPathsOf(*asset)[0], "Assets/Item" + std::to_string((i * 7) % kCount) + ".prefab");
    }
}

// Unlike in a manifest, the asset with addressMode 3 is listed under its label, and assets load
// with no bundles present.
TEST(LabelAssets, GroupsByLabelInArrayOrder) {
    auto labels = Utility::loadFromJson<LabelAssets>(
        R"({"assets":[{"path":"a","label":"x"},{"path":"b","label":"y"},{"path":"c","label":"x","addressMode":3}]})");
    ASSERT_TRUE(labels);
    AssetListRef list;
    ASSERT_TRUE(labels->tryGetAssets("x", list));
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->path, "a");
    EXPECT_EQ((*list)[1]->path, "c");
    EXPECT_FALSE(labels->tryGetAssets("z", list));
}

}  // namespace
}  // namespace content
