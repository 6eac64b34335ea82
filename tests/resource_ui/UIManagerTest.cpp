/*
 * Drives UIManager::loadUI against a fake of the content system and checks which packages are
 * requested, in what order, and what each caller hears. A test describes packages to the fake,
 * asks for some and runs frames, since a load completes as frames run; a package that is already
 * present answers within the call. The fake keeps the order of requests, failed ones included,
 * while the toolkit holds the packages that really arrived and their counts, so the tests compare
 * the two. The last test needs no packages and looks at who destroys audio clips.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiToolkit.h"
#include "resource/ResourceRuntime.h"
#include "resource/ui/UIManager.h"
#include "support/EngineTest.h"
#include "support/FakeUiContent.h"

using engine::ui::UiToolkit;
using resource::UIManager;

namespace {

class UIManagerTest : public EngineTest {
protected:
    UIManagerTest() {
        runtimes.add<resource::ResourceRuntime>();
        fake = std::make_unique<FakeUiContent>();
    }

    // A caller that counts its calls and what it was given; its identity is itself.
    struct Caller {
        int calls = 0;
        std::vector<std::string> given;  // package names, "" for none
        // Both the lambda and the identity hold this object's address, so a Caller must stay in
        // place and outlive the frames in which it may be called. Two callbacks made from one
        // Caller count as the same caller.
        UIManager::PackageCallback callback() {
            return {[this](const UIManager::Package& p) {
                        ++calls;
                        given.push_back(p ? p->name() : "");
                    },
                    this};
        }
    };

    // Compares whole lines, not parts of them; each comparison adds 0 or 1.
    size_t logged(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : log.lines()) n += line.text == text;
        return n;
    }

    std::unique_ptr<FakeUiContent> fake;
};

}  // namespace

TEST_F(UIManagerTest, DependenciesLoadOneAtATimeDepthFirstAndCallersHearOnceAllArePresent) {
    fake->package("Main", {"A", "B"});
    fake->package("A", {"C"});
    fake->package("B", {});
    fake->package("C", {});
    Caller first, second;
    UIManager::loadUI("Main", first.callback());
    UIManager::loadUI("Main", second.callback());
    UIManager::loadUI("Main", first.callback());  // the same caller again: held once
    // The line is logged per call, so it comes three times although only two callers are held.
    EXPECT_EQ(logged("AssetsManager loadUI pkgName; Main"), 3u);
    frame();
    // Main completed in this frame and A was requested at once, but not B: the next request waits
    // for the one before it.
    EXPECT_EQ(fake->packageOrder(), (std::vector<std::string>{"Main", "A"})) << "one at a time: A waits for Main";
    frame();
    EXPECT_EQ(fake->packageOrder(), (std::vector<std::string>{"Main", "A", "C"})) << "depth first: C before B";
    frames(8);
    EXPECT_EQ(fake->packageOrder(), (std::vector<std::string>{"Main", "A", "C", "B"}));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // The order was Main, A, C, B, so a caller that asked for Main is handed B.
    EXPECT_EQ(first.given, std::vector<std::string>{"B"}) << "the last completion of the chain";
    auto& item = *UIManager::uiPkgDis().at("Main");
    EXPECT_TRUE(item.isLoaded && item.allLoaded);
    EXPECT_EQ(UIManager::uiPkgDis().size(), 1u) << "dependencies are not registered";
    for (const char* name : {"Main", "A", "B", "C"}) EXPECT_EQ(UiToolkit::packages().find(name)->refCount(), 1) << name;

    Caller late;
    UIManager::loadUI("Main", late.callback());
    EXPECT_EQ(late.given, std::vector<std::string>{""}) << "a ready package answers at once, with none";
}

TEST_F(UIManagerTest, APackageAlreadyInTheToolkitIsNotLoadedAgain) {
    fake->package("Common", {});
    fake->package("Main", {"Common"});
    fake->package("Bag", {"Common"});
    Caller common, main, bag;
    UIManager::loadUI("Common", common.callback());
    frames(3);
    UIManager::loadUI("Main", main.callback());
    frames(3);
    // Removing drops UIManager's item but leaves the package in the toolkit, which is what the
    // next loadUI relies on.
    UIManager::removeUIPkg("Main");
    // A fresh item: the toolkit has the package, so its load completes within the call, before
    // the caller is added, and the caller hears at once with none.
    UIManager::loadUI("Main", main.callback());
    UIManager::loadUI("Bag", bag.callback());
    frames(3);
    // Main and Bag both need Common, and Main is asked for twice, yet each name is requested once.
    EXPECT_EQ(fake->packageOrder(), (std::vector<std::string>{"Common", "Main", "Bag"}));
    // Common was already present, so Main's own completion was the last of its chain and Main is
    // what the caller got the first time.
    EXPECT_EQ(main.given, (std::vector<std::string>{"Main", ""}));
    EXPECT_EQ(bag.given, std::vector<std::string>{"Bag"});
    EXPECT_EQ(UiToolkit::packages().find("Main")->refCount(), 2) << "each fresh item counts the package";
}

TEST_F(UIManagerTest, CyclesAndMissingPackagesAnswerEveryCallerOnceAndNothingLoops) {
    // Self is a cycle of one. A, B and C form a cycle of three, with Missing hanging off C and
    // never described to the fake.
    fake->package("Self", {"Self"});
    fake->package("A", {"B"});
    fake->package("B", {"C"});
    fake->package("C", {"A", "Missing"});
    Caller self, a, b;
    UIManager::loadUI("Self", self.callback());
    UIManager::loadUI("A", a.callback());
    UIManager::loadUI("B", b.callback());
    frames(20);
    EXPECT_EQ(self.given, std::vector<std::string>{"Self"});
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    // B is reached both from A and by its own call, and C leads back to A, but no name is
    // requested a second time.
    EXPECT_EQ(fake->packageOrder(), (std::vector<std::string>{"Self", "A", "B", "C", "Missing"}));
    EXPECT_EQ(logged("UI package 'Missing' not loaded: Assets/Libraries/UI/Missing/Missing.ui.bytes could not be loaded"), 1u);
    EXPECT_EQ(UiToolkit::packages().find("Missing"), nullptr);

    Caller missing;
    UIManager::loadUI("Missing", missing.callback());
    frames(2);
    EXPECT_EQ(missing.given, std::vector<std::string>{""}) << "a package that cannot load still answers";
}

TEST_F(UIManagerTest, ABadDescriptionIsLoggedAndNothingOfItKept) {
    fake->package("Main", {});
    std::string& description = fake->files.at("Assets/Libraries/UI/Main/Main.ui.bytes");
    // Cutting the text in half leaves it without its end, so it no longer parses as JSON.
    description.resize(description.size() / 2);
    fake->package("Other", {});
    // Here the JSON is sound but sits under the wrong path: Named's file describes Other, and the
    // name inside must match the name asked for.
    fake->files["Assets/Libraries/UI/Named/Named.ui.bytes"] = fake->files.at("Assets/Libraries/UI/Other/Other.ui.bytes");
    Caller main, named;
    UIManager::loadUI("Main", main.callback());
    UIManager::loadUI("Named", named.callback());
    frames(3);
    EXPECT_EQ(main.given, std::vector<std::string>{""});
    EXPECT_EQ(named.given, std::vector<std::string>{""});
    // Neither failed package was added, and Other was only described, never asked for.
    EXPECT_EQ(UiToolkit::packages().list().size(), 0u);
    ASSERT_GE(log.lines().size(), 2u);
    EXPECT_EQ(logged("UI package 'Named' not loaded: Assets/Libraries/UI/Named/Named.ui.bytes describes the package 'Other'"), 1u);
    bool truncatedLogged = false;
    for (const auto& line : log.lines())
        truncatedLogged |= line.text.starts_with("UI package 'Main' not loaded: Assets/Libraries/UI/Main/Main.ui.bytes: not JSON");
    EXPECT_TRUE(truncatedLogged);
}

TEST_F(UIManagerTest, InitTakesOverTheDestructionOfTexturesAndClips) {
    UIManager::init();
    auto clip = std::make_shared<engine::AudioClip>("click", 1, 8000, std::vector<float>(8, 0.0f));
    UiToolkit::releaseClip(clip);
    // With the hooks of init() in place, the toolkit's release hands the clip over and UIManager
    // counts it, leaving the clip itself undestroyed.
    EXPECT_FALSE(clip->isDestroyed()) << "the content system releases it";
    EXPECT_EQ(UIManager::releasedClips(), 1);
    // The restart takes the hooks away and init() is not called again, so the second clip meets
    // the toolkit's own behaviour.
    restart();
    auto other = std::make_shared<engine::AudioClip>("click", 1, 8000, std::vector<float>(8, 0.0f));
    UiToolkit::releaseClip(other);
    EXPECT_TRUE(other->isDestroyed()) << "without the hooks the toolkit destroys what it drops";
}
