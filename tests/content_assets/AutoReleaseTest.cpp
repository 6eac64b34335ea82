// Requests tied to an engine object's life are released by the auto-release timer's pass
// once the object is destroyed, and not before the pass comes round.
#include <memory>

#include "ContentFixture.h"
#include "content/asset/Asset.h"
#include "content/bundle/AutoReleaseCach.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"

namespace content::testing {
namespace {

class AutoReleaseTest : public ContentTest {
protected:
    // Runs 50 ms frames until a pass of the timer has just run (it drops an unused cache).
    void alignToAPass() {
        auto marker = engine::GameObject::create("Marker");
        AutoReleaseCach::getCach(marker);
        engine::destroyImmediate(marker);
        const size_t before = AutoReleaseCach::processingCount();
        for (int i = 0; i < 20 && AutoReleaseCach::processingCount() == before; ++i) frame(0.05);
        ASSERT_LT(AutoReleaseCach::processingCount(), before);
    }
};

TEST_F(AutoReleaseTest, RequestsOfADestroyedObjectAreReleasedByTheNextPass) {
    int art = addBundle("art", textBundle("art", {{"Assets/Art/a.txt", "a"}}));
    addAsset("Assets/Art/a.txt", art);
    ship(art);
    install();
    auto request = Asset::loadAsset("Assets/Art/a.txt");
    auto owner = engine::GameObject::create("Owner");
    auto cache = AutoReleaseCach::getCach(owner);
    cache->add(request);
    EXPECT_EQ(AutoReleaseCach::getCach(owner), cache) << "one cache per object";
    EXPECT_FALSE(AutoReleaseCach::getCach(nullptr));

    alignToAPass();
    EXPECT_EQ(request->referenceCount(), 1) << "a live object keeps its requests";
    engine::destroyImmediate(owner);
    frames(5, 0.05);  // 0.25 s: the next pass is not due yet
    EXPECT_EQ(request->referenceCount(), 1);
    frame(0.1);  // 0.35 s
    EXPECT_EQ(request->referenceCount(), 0);
    EXPECT_EQ(AutoReleaseCach::processingCount(), 0u);
    frames(3);
    EXPECT_FALSE(AssetRequest::findLoaded("Assets/Art/a.txt")) << "then disposed of by the recycle bin";
}

TEST_F(AutoReleaseTest, AForgottenTargetReleasesAndRemovedRequestsStay) {
    int art = addBundle("art", textBundle("art", {{"Assets/Art/a.txt", "a"}, {"Assets/Art/b.txt", "b"}}));
    addAsset("Assets/Art/a.txt", art);
    addAsset("Assets/Art/b.txt", art);
    ship(art);
    install();
    auto a = Asset::loadAsset("Assets/Art/a.txt");
    auto b = Asset::loadAsset("Assets/Art/b.txt");
    auto owner = engine::GameObject::create("Owner");
    auto cache = AutoReleaseCach::getCach(owner);
    cache->add(a);
    cache->add(b);
    cache->remove(b.get());
    cache->clear();
    EXPECT_TRUE(cache->isUnused());
    frames(10, 0.05);
    EXPECT_EQ(a->referenceCount(), 0);
    EXPECT_EQ(b->referenceCount(), 1);
    EXPECT_NE(AutoReleaseCach::getCach(owner), nullptr) << "a fresh cache for the live object";
}

}  // namespace
}  // namespace content::testing
