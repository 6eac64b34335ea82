// The content start-up over the packed package: what it reads, copies and prefers.
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/config/Json.h"
#include "content/request/RequestScheduler.h"
#include "resource/ResourceFixture.h"

namespace resource::testing {
namespace {

using content::Assets;
using EResult = content::Request::EResult;

// Runs the content start-up against a scratch copy of the package and judges it by three traces:
// the requests the fake transport saw, the files left in the download folder and the resulting
// content settings. Several tests start twice, with restart() in between, to show what the second
// start takes from the files of the first. The last test calls the initialization request directly
// instead of going through the boot routine.
class InitializeTest : public ResourceTest {
protected:
    // Counts the requests whose URL contains the text, since the latest restart only, as each
    // restart brings a new transport.
    size_t readsOf(const std::string& needle) const {
        size_t n = 0;
        for (const auto& sent : server->sent()) n += sent.url.find(needle) != std::string::npos;
        return n;
    }
    // A second start of the application on the same device.
    void restart() {
        // The order matters: the old runtimes end first, then a new transport with an empty record
        // is made, and prepareDevice() installs it. The files on disk are left alone.
        runtimes.restart();
        server = std::make_shared<engine::FakeWebTransport>();
        prepareDevice();
    }
    // Looks the name up in the package folder, so it must be called while the manifest is still
    // there; without the file the name is empty.
    std::string manifestName() const { return packageFile("core_").filename().string(); }
};

TEST_F(InitializeTest, ThePackageConfiguresTheContentSystemAndItsManifestsAreCopiedOnce) {
    initialized();
    EXPECT_EQ(Assets::channel(), "taptap");
    EXPECT_FALSE(Assets::hotUpdate());
    EXPECT_EQ(Assets::downloadURL(), "http://cdn.test/content");
    content::AssetRef asset;
    EXPECT_TRUE(Assets::tryGetAsset("Assets/Prefabs/Crate.prefab", asset));
    EXPECT_TRUE(fs::exists(downloads() / manifestName()));
    EXPECT_EQ(readsOf(manifestName()), 1u);
    EXPECT_TRUE(content::RequestScheduler::Registered());

    restart();
    initialized();
    EXPECT_EQ(readsOf("packageassets.json"), 1u);
    EXPECT_EQ(readsOf(manifestName()), 0u);  // already there at the right size
    EXPECT_TRUE(Assets::tryGetAsset("Assets/Prefabs/Crate.prefab", asset));
}

TEST_F(InitializeTest, OnlyANewerAcceptedVersionListReplacesThePackagesList) {
    const std::string packaged = readFile(channelFolder() / "versions.json");
    content::Versions original;
    std::string error;
    ASSERT_TRUE(content::json::fromJson(packaged, original, error)) << error;
    // One second-start case each for an older, an equal and a newer timestamp. Only +1 shows
    // header 9.9; at 0 the package's own list wins the tie.
    for (int64_t delta : {-1, 0, 1}) {
        content::Versions accepted = original;
        accepted.timestamp = original.timestamp + delta;
        accepted.versionHeader = "9.9";
        writeFile(downloads() / "versions.json", content::json::toJson(accepted));
        initialized();
        EXPECT_EQ(Assets::versions()->versionHeader, delta > 0 ? "9.9" : original.versionHeader) << delta;
        restart();
    }
}

TEST_F(InitializeTest, ACorruptManifestInTheDownloadsIsAnEmptyOne) {
    initialized();
    fs::path copied = downloads() / manifestName();
    writeFile(copied, std::string(fs::file_size(copied), 'x'));  // right size: not copied again
    restart();
    // The unreadable manifest does not fail the start, which still reports success; only its
    // assets are unknown.
    initialized();
    content::AssetRef asset;
    EXPECT_FALSE(Assets::tryGetAsset("Assets/Prefabs/Crate.prefab", asset));
    EXPECT_FALSE(fs::exists(copied));  // dropped, so the next start copies it again
}

TEST_F(InitializeTest, AMissingPackageFileFailsWithTheTransportsText) {
    fs::remove(channelFolder() / "packageassets.json");
    EXPECT_EQ(initialize(), EResult::Failed);
    EXPECT_FALSE(content::InitializeRequest::instance()->error().empty());

    restart();
    // Kept in a variable because the name cannot be looked up once the file is removed.
    const std::string manifest = manifestName();
    fs::remove(channelFolder() / manifest);
    // Puts back the file removed in the first half, so the manifest is now the only one missing.
    writeFile(channelFolder() / "packageassets.json", readFile(packedGame() / "Bundles/taptap/packageassets.json"));
    EXPECT_EQ(initialize(), EResult::Failed);
    const std::string& error = content::InitializeRequest::instance()->error();
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.contains("loadAsset failed " + (channelFolder() / manifest).string() + " :error " + error));
}

TEST_F(InitializeTest, SimulationModeReadsNothing) {
    // Set before the start, which then succeeds without sending a single request.
    Assets::setSimulationMode(true);
    EXPECT_EQ(initialize(), EResult::Success);
    EXPECT_TRUE(server->sent().empty());
}

TEST_F(InitializeTest, ALaterCallAnnouncesTheCompletionAgain) {
    content::AssetsBundleSystemInitialize::enableComponents();
    int callbacks = 0;
    std::vector<std::string> shown;
    content::InitializeRequest::versionShown() = [&](const std::string& text) { shown.push_back(text); };
    // The two callbacks add 1 and 10, so the final total of 1 proves which of them ran.
    auto first = content::InitializeRequest::initializeAsync([&](content::Request&) { ++callbacks; });
    ASSERT_TRUE(runUntil([&] { return first->isDone(); }));
    // The version text is expected only after one more frame, not as soon as the request is done.
    frame();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "1.0.2");  // the version list's text form: header and the groups' minVer

    auto again = content::InitializeRequest::initializeAsync([&](content::Request&) { callbacks += 10; });
    EXPECT_EQ(again, first);
    EXPECT_EQ(shown.size(), 1u);  // never inside the call
    frames(3);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(callbacks, 1);  // a later caller's callback is not kept
}

}  // namespace
}  // namespace resource::testing
