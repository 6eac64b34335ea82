// The package switches that change what is written: `encry` puts 235 bytes ahead of every
// bundle, and offline mode ships every bundle, since the host then reads all of them from
// the package.
#include "PackFixture.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Versions.h"
#include "content/config/Utility.h"
#include "engine/bundle/AssetBundle.h"

namespace pack::testing {
namespace {

using content::Utility;

// Packs the sample with encryption and offline mode both switched on and checks how bundles are
// written and which of them ship. SetUp edits pack.json before packing, then gathers the bundles
// of both groups from the manifests in the package folder. The tests go through that list and read
// the bundle files from the package, where offline mode must have put them.
class SampleWithSwitches : public PackTest {
protected:
    void SetUp() override {
        useFixture("sample");
        std::string description = readBytes(source() / "pack.json");
        const std::string at = R"("hotUpdate": false,)";
        // The exact text must occur in the sample's description. If it did not, find would give
        // npos and replace would throw.
        description.replace(description.find(at), at.size(), R"("hotUpdate": false, "encry": true, "offlineMode": true,)");
        write("pack.json", description);
        PackResult result = pack();
        ASSERT_TRUE(result.ok) << result.error;
        auto versions = Utility::loadFromFile<content::Versions>(packageFile("versions.json"));
        for (const auto& version : versions->versions()) {
            auto manifest = Utility::loadFromFile<content::Manifest>(packageFile(version->file));
            // Copied, because each manifest is released at the end of its loop turn.
            for (const auto& bundle : manifest->manifestBundles()) bundles.push_back(bundle);
        }
        // Fixes the count, so the loops in the tests cannot pass by running over an empty list.
        ASSERT_EQ(bundles.size(), 5u);
    }

    std::string packageFile(const std::string& name) const { return (output() / "Bundles/taptap" / name).string(); }

    std::vector<content::ManifestBundle> bundles;
};

TEST_F(SampleWithSwitches, EncryBundlesOpen235BytesInAndAreHashedWhole) {
    auto package = Utility::loadFromFile<content::PackageAssets>(packageFile("packageassets.json"));
    EXPECT_TRUE(package->encry);
    for (const auto& bundle : bundles) {
        std::string file = packageFile(bundle.file);
        // The prefix is derived from the bundle's name, so the expected bytes are computed for
        // each bundle.
        EXPECT_EQ(readBytes(file).substr(0, encryPrefixSize), encryPrefix(bundle.bundleName));
        // Hash and size cover the file with its prefix, so a download can be checked without
        // removing it.
        EXPECT_EQ(bundle.hash, Utility::computeHash(file));
        EXPECT_EQ(bundle.size, fs::file_size(file));
        // The offset must be exact: opening at the start of the file, or one byte past the prefix,
        // gives no bundle.
        EXPECT_FALSE(engine::AssetBundle::open(file, 0).bundle);
        EXPECT_FALSE(engine::AssetBundle::open(file, encryPrefixSize + 1).bundle);
        auto opened = engine::AssetBundle::open(file, encryPrefixSize);
        ASSERT_TRUE(opened.bundle) << opened.error;
        EXPECT_EQ(opened.bundle->bundleName(), bundle.bundleName);
        opened.bundle->unload(true);
    }
}

TEST_F(SampleWithSwitches, OfflineModeShipsEveryBundle) {
    auto package = Utility::loadFromFile<content::PackageAssets>(packageFile("packageassets.json"));
    EXPECT_TRUE(package->offlineMode);
    // Equal counts rule out extra entries, and the loop below rules out missing ones.
    EXPECT_EQ(package->data().size(), bundles.size());
    for (const auto& bundle : bundles) {
        EXPECT_TRUE(package->contains(bundle.hash)) << bundle.bundleName;
        EXPECT_TRUE(fs::exists(packageFile(bundle.file))) << bundle.file;
    }
}

}  // namespace
}  // namespace pack::testing
