/*
 * Covers the list of versions, one per named group, each with its own manifest. The list keeps two
 * views: an array, which is what gets saved and which asset lookups walk in order, and an index by
 * name for get and tryGetVersion. ToString sorts the array, so calling it can change which
 * manifest answers a lookup. Tests that call set() need a running engine for its clock, either
 * their own or the fixture's.
 */
#include <filesystem>

#include "ContentFixture.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/Versions.h"
#include "content/config/Json.h"
#include "content/config/Utility.h"
#include "engine/log/Log.h"

namespace content::testing {
namespace {

// The default "{}" gives a manifest that is loaded but empty, which differs from having none. The
// file name is filled in because Versions refuses an empty one when it is read back.
std::shared_ptr<Version> version(std::string name, int32_t minVer, std::string json = "{}") {
    auto v = std::make_shared<Version>();
    v->name = std::move(name);
    v->minVer = minVer;
    v->file = v->name + ".json";
    v->manifest = Utility::loadFromJson<Manifest>(json);
    return v;
}

// One bundle is included because the asset's bundleIndex defaults to 0 and must point at
// something.
std::string manifestWith(const std::string& path, const std::string& label) {
    return R"({"manifestBundles":[{"file":"b"}],"ManifestAssets":[{"path":")" + path + R"(","label":")" + label +
           R"("}]})";
}

// The names z, a, m go in unsorted so that list order and name order give different answers.
TEST(Versions, LookupsWalkTheGroupsInListOrder) {
    engine::EngineRuntime engine;  // set() stamps the list with the engine's wall clock
    Versions versions;
    versions.set(version("z", 1, manifestWith("Assets/Shared.prefab", "common")));
    versions.set(version("a", 2, manifestWith("Assets/Shared.prefab", "common")));
    versions.set(version("m", 3));  // no such assets
    // This version has a null manifest, which the lookups have to step over.
    auto noManifest = std::make_shared<Version>();
    noManifest->name = "unloaded";
    versions.set(noManifest);

    AssetRef asset;
    ASSERT_TRUE(versions.tryGetAsset("Assets/Shared.prefab", asset));
    // Both z and a hold the path; z was added first and answers.
    EXPECT_EQ(asset->manifest, versions.versions()[0]->manifest.get());
    AssetListRef list;
    ASSERT_TRUE(versions.tryGetAssets("common", list));
    EXPECT_EQ(list->size(), 1u);  // the first manifest's list only, nothing merged
    EXPECT_EQ((*list)[0]->manifest, versions.versions()[0]->manifest.get());
    EXPECT_FALSE(versions.tryGetAsset("Assets/None", asset));
    EXPECT_FALSE(asset);

    // The text form sorts the list, and lookups then follow name order.
    EXPECT_EQ(versions.ToString(), ".2.3.0.1");
    ASSERT_TRUE(versions.tryGetAsset("Assets/Shared.prefab", asset));
    EXPECT_EQ(asset->manifest, versions.get("a")->manifest.get());
}

TEST(Versions, TextFormAndArchivalName) {
    engine::EngineRuntime engine;  // set() stamps the list with the engine's wall clock
    Versions versions;
    versions.versionHeader = "1.0";
    // With no versions the dot after the header remains.
    EXPECT_EQ(versions.ToString(), "1.0.");
    versions.set(version("b", 7));
    versions.set(version("a", 3));
    EXPECT_EQ(versions.ToString(), "1.0.3.7");
    // The call above sorted the array itself, not a copy.
    EXPECT_EQ(versions.versions()[0]->name, "a");
    EXPECT_EQ(versions.versions()[1]->name, "b");
    EXPECT_EQ(versions.getFilename(), "versions_1.0.3.7.json");
}

TEST(Versions, SetReplacesInTheIndexButNotInTheList) {
    engine::EngineRuntime engine;  // set() stamps the list with the engine's wall clock
    // A fixed clock makes the stamp exact.
    engine::Time::setWallClock([] { return std::chrono::system_clock::time_point{}; });
    Versions versions;
    auto first = version("ui", 1);
    versions.set(first);
    // Such a time counts steps of 100 nanoseconds from the year 1601, so one second later adds
    // 10000000.
    EXPECT_EQ(versions.timestamp, 116444736000000000);  // the Unix epoch as a Windows file time

    auto second = version("ui", 2);
    engine::Time::setWallClock([] { return std::chrono::system_clock::time_point{} + std::chrono::seconds(1); });
    versions.set(second);
    EXPECT_EQ(versions.timestamp, 116444736010000000);
    ASSERT_EQ(versions.versions().size(), 1u);
    // Pointers are compared, so this tells the two objects apart and not merely their contents.
    EXPECT_EQ(versions.versions()[0], first);
    std::shared_ptr<Version> found;
    ASSERT_TRUE(versions.tryGetVersion("ui", found));
    EXPECT_EQ(found, second);
    EXPECT_NE(json::toJson(versions).find("\"minVer\":1"), std::string::npos);  // a save writes the earlier one
}

TEST(Versions, GetOfAMissingGroupIsAFreshVersionOutsideTheList) {
    Versions versions;
    // get returns an empty Version for an unknown name, and asking does not add it. Code that must
    // know whether the group exists uses tryGetVersion.
    auto missing = versions.get("none");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->name.empty());
    EXPECT_TRUE(versions.versions().empty());
    std::shared_ptr<Version> found;
    EXPECT_FALSE(versions.tryGetVersion("none", found));
}

TEST(Versions, LoadingIndexesByNameWithTheLaterEntryWinning) {
    auto versions = Utility::loadFromJson<Versions>(
        R"({"versionHeader":"1.2","versions":[{"name":"ui","minVer":1,"file":"a.json"},{"name":"ui","minVer":2,"file":"b.json"}],"timestamp":9})");
    ASSERT_TRUE(versions);
    // Both entries stay in the array; only the index settles on the later one.
    EXPECT_EQ(versions->versions().size(), 2u);
    EXPECT_EQ(versions->get("ui")->minVer, 2);

    Versions older;
    older.timestamp = 8;
    // Newer means strictly greater: 9 against 8 is new, 9 against 9 is not.
    EXPECT_TRUE(versions->isNew(older));
    older.timestamp = 9;
    EXPECT_FALSE(versions->isNew(older));
}

TEST(Versions, AManifestSizeAboveTheLimitDoesNotLoad) {
    auto list = [](uint64_t size) {
        return R"({"versions":[{"name":"ui","file":"a.json","size":)" + std::to_string(size) + "}]}";
    };
    Versions versions;
    std::string error;
    // The limit itself is still allowed; only sizes above it are refused.
    EXPECT_TRUE(json::fromJson(list(Version::maxSize), versions, error)) << error;
    EXPECT_FALSE(json::fromJson(list(1000000000000000), versions, error));
    EXPECT_EQ(error, "Versions: version 0 names a manifest of 1000000000000000 bytes, more than the 67108864 a manifest may have");
}

TEST(Version, ManifestFileName) {
    Version v;
    v.name = "UI_Main";
    v.hash = "0123abcd";
    v.maxVer = "2";
    v.minVer = 15;
    // The name is lower-cased, then joined to the hash and to maxVer and minVer with a dot between
    // them.
    EXPECT_EQ(v.getFileName(), "ui_main_0123abcd_2.15.json");
}

class VersionsFiles : public ContentFixture {};

TEST_F(VersionsFiles, SaveReplacesTheFileWithTheSameBytesAndLeavesNoTemporaryFile) {
    Versions versions;
    versions.versionHeader = "1.0";
    versions.set(version("a", 3));
    std::string target = path("data/Bundles/taptap/versions.json");
    // The old text is longer, so a save that overwrote in place without cutting the file would
    // leave a tail behind.
    writeFile(target, "old content that is longer than the new one ......................................");
    ASSERT_TRUE(versions.save(target));
    EXPECT_EQ(readFile(target), json::toJson(versions));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path())) {
        (void)entry;
        ++files;
    }
    // A temporary file left beside the target would make this 2.
    EXPECT_EQ(files, 1u);

    auto back = Utility::loadFromFile<Versions>(target);
    EXPECT_EQ(json::toJson(*back), json::toJson(versions));
}

TEST_F(VersionsFiles, SaveIntoAnUnwritablePlaceFailsAndSaysWhy) {
    // A plain file takes the place of the parent directory, so neither the directory nor the file
    // in it can be created, whatever rights the test runs with.
    writeFile(path("blocker"), "a file where a directory should be");
    engine::LogCapture log;
    Versions versions;
    EXPECT_FALSE(versions.save(path("blocker/versions.json")));
    EXPECT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
}

}  // namespace
}  // namespace content::testing
