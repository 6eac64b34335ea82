// UIManager over the real content system: package descriptions in one bundle written here,
// loaded through the script-facing loader on a hand-driven clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
#include "content/request/RequestScheduler.h"
#include "engine/app/Application.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/UiPackageFormat.h"
#include "engine/ui/UiToolkit.h"
#include "host/scene/SceneRuntime.h"
#include "resource/ResourceRuntime.h"
#include "resource/ui/UIManager.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;
using engine::ui::UiToolkit;
using resource::UIManager;

namespace {

using PackageList = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The one key a package is known by here: the bundle's asset name, the manifest's asset path and
// the canLoadAtOnce() questions all go through this function, because a lookup works only if they
// agree to the letter.
std::string descriptionOf(const std::string& name) {
    return UIManager::pathOf(name) + std::string(engine::ui::kDescriptionSuffix);
}

class UIManagerContentTest : public EngineTest {
protected:
    // The folder is emptied before use as well as after, so files left by a run that was cut short
    // cannot be read as this run's bundle.
    UIManagerContentTest() {
        runtimes.add<content::ContentRuntime>();
        runtimes.add<host::SceneRuntime>();
        runtimes.add<resource::ResourceRuntime>();
        root = testFolder("uicontent");
        fs::remove_all(root);
    }
    ~UIManagerContentTest() override {
        // The runtimes stop before the folder goes, so nothing of the content system is still
        // working on the files being removed. The error code overload keeps a failed removal from
        // throwing out of the destructor.
        runtimes.stop();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // One bundle of the packages' descriptions (name, dependencies), shipped with the
    // package, as the catalogue; then the content system's components as the boot starts them.
    void ship(const PackageList& packages) {
        engine::BundleWriter writer("ui");
        auto manifest = std::make_shared<content::Manifest>();
        for (const auto& [name, dependencies] : packages) {
            std::string source = "{\"dependencies\": [";
            // The comma goes in front of each name but the first: for {"A", "B"} the source ends
            // up as {"dependencies": ["A","B"]}, and for no dependencies the list stays empty.
            for (size_t i = 0; i < dependencies.size(); ++i) source += (i ? ",\"" : "\"") + dependencies[i] + "\"";
            std::string error;
            auto compiled = engine::ui::compilePackageSource(source + "]}", name, "UI", error);
            // A fatal gtest assertion needs a function that returns void, which is why ship()
            // hands nothing back.
            ASSERT_TRUE(compiled) << error;
            writer.addText(descriptionOf(name), *compiled);
            content::ManifestAsset asset;
            asset.path = descriptionOf(name);
            manifest->addAsset(asset);
        }
        fs::create_directories(root / "Bundles" / "test");
        std::string bytes;
        // The bundle is built in memory first because the manifest needs the hash and size of its
        // bytes; the same writer then puts it on disk.
        ASSERT_TRUE(writer.build(bytes));
        ASSERT_TRUE(writer.writeFile((root / "Bundles" / "test" / "ui.bundle").string(), {}));
        content::ManifestBundle bundle;
        bundle.bundleName = "ui";
        // This name, the channel "test" set below and the "Bundles/test" folder above together
        // lead to the file just written; change one and the others must follow.
        bundle.file = "ui.bundle";
        bundle.hash = content::Utility::computeHash(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        bundle.size = bytes.size();
        manifest->addBundle(bundle);

        engine::Application::setStreamingAssetsPath(root.string());
        // The data folder lies inside root too, so the destructor clears both with one removal.
        engine::Application::setPersistentDataPath((root / "data").string());
        engine::Application::setPlaying(true);
        // The reset comes before the channel, versions and package assets are set, so that they
        // are laid over a fresh state and not wiped by it.
        content::Assets::reset();
        content::Assets::setChannel("test");
        auto version = std::make_shared<content::Version>();
        version->name = "test";
        version->file = "test.json";
        // The manifest is attached directly as an object, so "test.json" is just a name: no such
        // file is written by this fixture.
        version->manifest = manifest;
        auto versions = std::make_shared<content::Versions>();
        versions->set(version);
        content::Assets::setVersions(versions);
        auto shipped = std::make_shared<content::PackageAssets>();
        // Shipped bundles are listed by hash, not by name, so this must be the very hash the
        // manifest's bundle record carries.
        shipped->setData({bundle.hash});
        content::Assets::setPackageAssets(shipped);
        engine::Scenes::setActiveScene(engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene"));
        content::RequestScheduler::enable();
        content::RecycleBin::enable();
        content::Downloader::enable();
        content::AutoReleaseTimer::enable();
        frame();
    }

    // Loads `name` and runs frames until its caller hears; the frames that took (-1: never).
    int framesToLoad(const std::string& name, std::vector<std::string>& given) {
        // The address of `given` serves as the caller's identity. `given` must be empty on entry,
        // or the loop below returns 1 without having waited for this load. A null package is noted
        // as "", so an answer with none still ends the wait.
        UIManager::loadUI(name, {[&given](const UIManager::Package& p) { given.push_back(p ? p->name() : ""); }, &given});
        for (int frames = 1; frames <= 60; ++frames) {
            frame();
            if (!given.empty()) return frames;
        }
        return -1;
    }

    // The tests read the toolkit's list as the order in which packages arrived.
    std::vector<std::string> toolkitOrder() const {
        std::vector<std::string> names;
        for (const auto& package : UiToolkit::packages().list()) names.push_back(package->name());
        return names;
    }

    fs::path root;
};

}  // namespace

TEST_F(UIManagerContentTest, DependenciesInAnOpenBundleFollowInTheFrameTheirDependantArrives) {
    // Main needs A and B, and A needs C. Opener and Alone have no dependencies: the first takes
    // the cost of opening the bundle, the second then measures what one load costs with the bundle
    // open.
    ship({{"Opener", {}}, {"Alone", {}}, {"Main", {"A", "B"}}, {"A", {"C"}}, {"B", {}}, {"C", {}}});
    std::vector<std::string> opener, alone;
    ASSERT_GT(framesToLoad("Opener", opener), 0);  // opens the bundle
    const int oneFrames = framesToLoad("Alone", alone);
    ASSERT_GT(oneFrames, 0);

    std::vector<std::string> main;
    // Four packages must take exactly as many frames as Alone did, so A, C and B have to complete
    // in the frame in which Main does.
    EXPECT_EQ(framesToLoad("Main", main), oneFrames) << "the dependencies cost no frames of their own";
    EXPECT_EQ(main, std::vector<std::string>{"B"}) << "called once, with the last completion of the chain";
    EXPECT_EQ(toolkitOrder(), (std::vector<std::string>{"Opener", "Alone", "Main", "A", "C", "B"})) << "one at a time, depth first";
    for (const char* name : {"Main", "A", "B", "C"}) EXPECT_EQ(UiToolkit::packages().find(name)->refCount(), 1) << name;
}

TEST_F(UIManagerContentTest, AChainOfThousandsRunsAsALoop) {
    // The list runs from P0 to P3000, 3001 packages, each needing the next and the last needing
    // none. With dependencies completing at once, a loader that called itself for each would nest
    // thousands of levels deep. framesToLoad() gives up after 60 frames, so many links have to
    // complete within a single frame.
    constexpr int kChain = 3000;
    PackageList chain;
    for (int i = 0; i <= kChain; ++i)
        chain.push_back({"P" + std::to_string(i), i < kChain ? std::vector<std::string>{"P" + std::to_string(i + 1)}
                                                             : std::vector<std::string>{}});
    ship(chain);
    std::vector<std::string> given;
    EXPECT_GT(framesToLoad("P0", given), 0);
    EXPECT_EQ(given, std::vector<std::string>{"P" + std::to_string(kChain)});
    EXPECT_EQ(UiToolkit::packages().list().size(), static_cast<size_t>(kChain + 1));
    EXPECT_EQ(UiToolkit::packages().list().back()->name(), "P" + std::to_string(kChain));
}

TEST_F(UIManagerContentTest, WithTheFrameBudgetSpentDependenciesWaitForLaterFrames) {
    ship({{"Alone", {}}, {"Main", {"A"}}, {"A", {"B"}}, {"B", {}}});
    std::vector<std::string> alone;
    // Measured before the budget is taken away, and with the bundle still closed, so this count
    // includes opening it. Main starts with the bundle open and must still take longer, which
    // leaves waiting for the budget as the reason.
    const int oneFrames = framesToLoad("Alone", alone);
    content::RequestScheduler::setMaxUpdateTimeSlice(-1);  // every pass finds the budget spent
    std::vector<std::string> main;
    EXPECT_GT(framesToLoad("Main", main), oneFrames);
    EXPECT_EQ(main, std::vector<std::string>{"B"});
    EXPECT_EQ(toolkitOrder(), (std::vector<std::string>{"Alone", "Main", "A", "B"}));
}

TEST_F(UIManagerContentTest, AnAssetLoadsAtOnceOnlyWhenItsBundleIsOpen) {
    ship({{"Main", {}}, {"Other", {}}});
    // Asked before any load: being listed in the manifest is not enough.
    EXPECT_FALSE(content::Asset::canLoadAtOnce(descriptionOf("Other"))) << "the bundle is not open yet";
    std::vector<std::string> given;
    ASSERT_GT(framesToLoad("Main", given), 0);
    // Other itself was never requested; loading Main opened the bundle they share.
    EXPECT_TRUE(content::Asset::canLoadAtOnce(descriptionOf("Other")));
    EXPECT_TRUE(content::Asset::canLoadAtOnce(descriptionOf("Main"))) << "a completed request";
    // The line count is taken just before the question, so that only what the question itself logs
    // could change it.
    size_t lines = log.lines().size();
    EXPECT_FALSE(content::Asset::canLoadAtOnce(descriptionOf("Missing")));
    EXPECT_EQ(log.lines().size(), lines) << "asking logs nothing";
}
