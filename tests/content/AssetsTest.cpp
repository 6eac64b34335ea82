/*
 * Checks the static Assets settings and the questions answered from them: where a file lives,
 * whether it is in the package or already downloaded, and which asset an address or label names.
 * The settings are shared by all callers, so each test sets the channel, catalogue or mode it
 * depends on before asking. Offline and simulation mode change the answers: the first makes every
 * tested name count as packaged, the second looks for files on disk instead of in the catalogue.
 * Lookup misses are checked through the captured error log as well as the return value.
 */
#include <filesystem>

#include "ContentFixture.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Versions.h"
#include "content/config/Utility.h"
#include "engine/log/Log.h"

namespace content::testing {
namespace {

class AssetsSettings : public ContentFixture {};

TEST_F(AssetsSettings, InitialValuesComeFromTheApplication) {
    engine::Application::setPlatform(engine::RuntimePlatform::WindowsEditor);
    Assets::reset();
    EXPECT_EQ(Assets::packageDataPath(), path("package") + "/Bundles");
    EXPECT_EQ(Assets::downloadDataPath(), path("data") + "/Bundles");
    EXPECT_EQ(Assets::protocol(), "file:///");
    EXPECT_EQ(Assets::platform(), Platform::Android);
    EXPECT_FALSE(Assets::OfflineMode());
    EXPECT_FALSE(Assets::simulationMode());
    EXPECT_TRUE(Assets::hotUpdate());
    EXPECT_FALSE(Assets::encry());
    EXPECT_TRUE(Assets::channel().empty());
    // The catalogue and the package list start out empty but not null, so they can be queried
    // before anything is loaded.
    ASSERT_TRUE(Assets::versions());
    EXPECT_TRUE(Assets::versions()->versions().empty());
    ASSERT_TRUE(Assets::packageAssets());
    EXPECT_TRUE(Assets::packageAssets()->hotUpdate);
    EXPECT_TRUE(Assets::packageAssets()->data().empty());
}

TEST_F(AssetsSettings, PathsAndUrlsArePlainConcatenation) {
    Assets::setChannel("taptap");
    Assets::setDownloadURL("https://cdn.example/content");
    // The channel becomes a directory between the data root and the file name. The download URL
    // and the cache path below do not contain it.
    EXPECT_EQ(Assets::getPackageDataPath("versions.json"), path("package") + "/Bundles/taptap/versions.json");
    EXPECT_EQ(Assets::getDownloadDataPath("x/y.bundle"), path("data") + "/Bundles/taptap/x/y.bundle");
    EXPECT_EQ(Assets::getDownloadURL("versions.json"), "https://cdn.example/content/versions.json");

    std::string cached = Assets::getTemporaryCachePath("deep/er/versions.json");
    EXPECT_EQ(cached, path("cache") + "/deep/er/versions.json");
    // Asking for a cache path also creates its parent directories, so the caller can open the file
    // for writing straight away.
    EXPECT_TRUE(std::filesystem::is_directory(path("cache/deep/er")));
}

TEST_F(AssetsSettings, PackageAssetPredicate) {
    auto package = std::make_shared<PackageAssets>();
    package->setData({"abc"});
    Assets::setPackageAssets(package);
    EXPECT_TRUE(Assets::isPackageAsset("abc"));
    // Names are matched exactly, including case.
    EXPECT_FALSE(Assets::isPackageAsset("ABC"));
    EXPECT_FALSE(Assets::isPackageAsset(""));

    Assets::setOfflineMode(true);
    EXPECT_TRUE(Assets::isPackageAsset(""));
    EXPECT_TRUE(Assets::isPackageAsset("anything"));

    Assets::setOfflineMode(false);
    // Offline mode is switched off first, since it would answer true whatever the list holds.
    // Without a list, nothing counts as packaged.
    Assets::setPackageAssets(nullptr);
    EXPECT_FALSE(Assets::isPackageAsset("abc"));
}

TEST_F(AssetsSettings, DownloadedMeansAFileOfTheCatalogueSize) {
    Assets::setChannel("taptap");
    ManifestBundle bundle;
    bundle.file = "b.bundle";
    bundle.size = 1000;
    EXPECT_FALSE(Assets::isDownLoadedAsset(bundle));
    // One byte too many and, below, one byte too few are both rejected, so a partial download is
    // not taken for a finished one.
    writeFile(Assets::getDownloadDataPath("b.bundle"), std::string(1001, 'a'));
    EXPECT_FALSE(Assets::isDownLoadedAsset(bundle));
    writeFile(Assets::getDownloadDataPath("b.bundle"), std::string(999, 'a'));
    EXPECT_FALSE(Assets::isDownLoadedAsset(bundle));
    writeFile(Assets::getDownloadDataPath("b.bundle"), std::string(1000, 'z'));  // content not compared
    EXPECT_TRUE(Assets::isDownLoadedAsset(bundle));

    Version version;
    version.file = "b.bundle";
    version.size = 1000;
    EXPECT_TRUE(Assets::isDownLoadedAsset(version));
    // A directory must not pass as a downloaded file, even when the expected size is 0.
    std::filesystem::create_directories(Assets::getDownloadDataPath("dir.json"));
    version.file = "dir.json";
    version.size = 0;
    EXPECT_FALSE(Assets::isDownLoadedAsset(version));
}

TEST_F(AssetsSettings, LookupsGoThroughTheCatalogueAndLogMisses) {
    auto versions = std::make_shared<Versions>();
    auto group = std::make_shared<Version>();
    group->name = "g";
    group->manifest = Utility::loadFromJson<Manifest>(
        R"({"manifestBundles":[{"file":"b"}],"ManifestAssets":[{"path":"Assets/A.prefab","label":"heroes"}]})");
    versions->set(group);
    Assets::setVersions(versions);

    // Capturing starts after the catalogue is set up, so the log holds only what the lookups
    // write.
    engine::LogCapture log;
    AssetRef asset;
    AssetListRef list;
    EXPECT_TRUE(Assets::tryGetAsset("Assets/A.prefab", asset));
    EXPECT_EQ(asset->path, "Assets/A.prefab");
    EXPECT_TRUE(Assets::tryGetAssets("heroes", list));
    EXPECT_TRUE(log.lines().empty());

    EXPECT_FALSE(Assets::tryGetAsset("Assets/B.prefab", asset));
    // The reference still held the asset from the earlier hit; a miss clears it, so no stale
    // result is left behind.
    EXPECT_FALSE(asset);
    EXPECT_FALSE(Assets::tryGetAssets("villains", list));
    EXPECT_FALSE(list);
    EXPECT_EQ(log.texts(engine::LogSeverity::Error),
              (std::vector<std::string>{"not find:Assets/B.prefab", "not find:villains"}));
}

TEST_F(AssetsSettings, SimulationModeLooksForPlainFilesBelowItsRoot) {
    Assets::setSimulationMode(true);
    Assets::setSimulationRoot(path("sim"));
    writeFile(path("sim/hero.prefab"), "x");
    engine::LogCapture log;
    AssetRef asset;
    EXPECT_TRUE(Assets::tryGetAsset("hero.prefab", asset));
    // In simulation mode a hit only means that the file exists. No catalogue record comes with it,
    // so a caller must not dereference the asset just because the lookup returned true.
    EXPECT_FALSE(asset);
    EXPECT_FALSE(Assets::tryGetAsset(path("sim/hero.prefab"), asset)) << "an absolute path is no address";
    AssetListRef list;
    EXPECT_FALSE(Assets::tryGetAssets("none", list));
    EXPECT_EQ(log.texts(engine::LogSeverity::Error),
              (std::vector<std::string>{"not find:" + path("sim/hero.prefab"), "not find:none"}));
}

}  // namespace
}  // namespace content::testing
