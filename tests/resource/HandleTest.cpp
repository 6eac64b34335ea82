// Handles: disposal and finalization only mark; the manager's next pass releases, once per
// handle, on the main thread.
#include "content/asset/AssetsLabelRequest.h"
#include "content/request/LoadRequest.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "resource/ResourceFixture.h"
#include "resource/handle/IResourcesPool.h"
#include "resource/handle/ResourcesManager.h"

namespace resource::testing {
namespace {

using content::LoadRequest;

// Follows a handle from its load to the release of its request. A sign starts at 0, disposal or
// the loss of the last reference sets it to 1, and a manager pass in a later frame takes one
// reference off the request and stops watching the handle. The asset itself is destroyed some time
// after that. Tests fetch the sign before disposing, since a disposed handle no longer gives it
// out. This helper reads the sign's request as a LoadRequest and throws std::bad_cast for another
// kind.
LoadRequest& loadingOf(const std::shared_ptr<AssetSign>& sign) { return dynamic_cast<LoadRequest&>(*sign->request); }

class HandleTest : public ResourceTest {
protected:
    // Runs frames until the callback has come. The result is null both when the wait runs out and
    // when the load fails, so callers assert on it. `into` ends with the call, which leaves the
    // caller's handle as the test's only reference to it.
    std::shared_ptr<AutoRes> loaded(const std::string& address) {
        Received into;
        load(address, into);
        EXPECT_TRUE(runUntil([&] { return into.calls == 1; }));
        return into.handles.empty() ? nullptr : into.handles[0];
    }
};

TEST_F(HandleTest, DisposingMarksAndTheNextPassReleasesOnce) {
    initialized();
    auto handle = loaded("Assets/Data/note.txt");
    ASSERT_TRUE(handle);
    auto sign = handle->assetSign();
    EXPECT_EQ(loadingOf(sign).referenceCount(), 1);

    handle->Dispose();
    EXPECT_TRUE(handle->isDisposed());
    EXPECT_EQ(handle->assetSign(), nullptr);
    // 1 means marked for release and 0 means live.
    EXPECT_EQ(sign->sign(), 1);
    EXPECT_EQ(loadingOf(sign).referenceCount(), 1);  // nothing released inside the call
    EXPECT_EQ(ResourcesManager::markedCount(), 1u);

    // A second disposal must not earn a second release.
    handle->Dispose();
    ResourcesManager::runFrame();  // a pass in the frame of the disposal leaves it
    EXPECT_EQ(loadingOf(sign).referenceCount(), 1);
    frame();
    EXPECT_EQ(loadingOf(sign).referenceCount(), 0);
    EXPECT_EQ(ResourcesManager::watchedCount(), 0u);
    // Gives a surplus release three more passes in which to show up in the log.
    frames(3);
    EXPECT_FALSE(log.contains("too many times"));
}

// A component whose update disposes of a handle; it runs before or after the manager's
// update, as the scene's order has it.
class Disposer : public engine::Behaviour {
public:
    // Null until the test hands a handle over, so the component idles through its first frame.
    // update() then disposes of it once and lets go.
    std::shared_ptr<AutoRes> handle;
    // Runs once in the late update, when the updates of that frame are over, so it sees the
    // reference count after both the disposal and the manager's pass, in whichever order they ran.
    std::function<void()> after;

protected:
    void update() override {
        if (handle) handle->Dispose();
        handle.reset();
    }
    void lateUpdate() override {
        if (after) after();
        after = nullptr;
    }
};

TEST_F(HandleTest, ADisposalInsideAFrameIsReleasedInTheNextFrame) {
    initialized();
    auto handle = loaded("Assets/Data/note.txt");
    ASSERT_TRUE(handle);
    auto sign = handle->assetSign();
    auto asset = sign->asset().object();
    for (bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst);
        // The first round gave its handle away and saw its asset destroyed, so the second round
        // needs a fresh load.
        if (!managerFirst) {
            handle = loaded("Assets/Data/note.txt");
            ASSERT_TRUE(handle);
            sign = handle->assetSign();
            asset = sign->asset().object();
        }
        // The manager lives in the persistent scene, which runs after the loaded ones; an
        // object moved there after it runs after it.
        auto object = engine::GameObject::create(managerFirst ? "after the manager" : "before the manager");
        if (managerFirst) engine::dontDestroyOnLoad(*object);
        auto disposer = object->addComponent<Disposer>();
        frame();  // started
        disposer->handle = std::move(handle);
        // No reference count is negative, so a -1 left here shows that the late update never ran.
        int32_t inLateUpdate = -1;
        disposer->after = [&] { inLateUpdate = loadingOf(sign).referenceCount(); };
        frame();
        // Still 1 in both orders. When the manager runs after the component, its pass meets a mark
        // made in the same frame and has to leave it for the next one.
        EXPECT_EQ(inLateUpdate, 1);
        EXPECT_FALSE(asset->isDestroyed());
        frame();
        EXPECT_EQ(loadingOf(sign).referenceCount(), 0);
        // The count reaches 0 first and the asset is destroyed later, so this waits instead of
        // checking at once.
        ASSERT_TRUE(runUntil([&] { return asset->isDestroyed(); }));
        engine::destroyImmediate(disposer->gameObject());
    }
}

TEST_F(HandleTest, AHandleNobodyHoldsAnyMoreIsFinalizedIntoTheSamePass) {
    initialized();
    auto handle = loaded("Assets/Data/icon.png");
    ASSERT_TRUE(handle);
    auto sign = handle->assetSign();
    // Dropping the last reference does the same as Dispose(): it marks the sign and releases
    // nothing yet. The sign outlives the handle because the test holds it.
    handle.reset();
    EXPECT_EQ(sign->sign(), 1);
    EXPECT_EQ(loadingOf(sign).referenceCount(), 1);
    frame();
    EXPECT_EQ(loadingOf(sign).referenceCount(), 0);
}

TEST_F(HandleTest, AnInstanceIsDestroyedOnceItsReleasedRequestIsRecycled) {
    initialized();
    auto handle = loaded("Assets/Prefabs/Crate.prefab");
    ASSERT_TRUE(handle);
    // For a prefab this is the instance made from it, not the template.
    auto instance = handle->assetSign()->asset().object();
    handle->Dispose();
    EXPECT_FALSE(instance->isDestroyed());
    ASSERT_TRUE(runUntil([&] { return instance->isDestroyed(); }));
}

TEST_F(HandleTest, AnInstanceTheScriptsDestroyedIsStillReleased) {
    initialized();
    auto handle = loaded("Assets/Prefabs/Lamp.prefab");
    ASSERT_TRUE(handle);
    auto sign = handle->assetSign();
    // The instance goes behind the handle's back. The reference is counted on the request, so it
    // must still come off.
    engine::destroyImmediate(handle->assetSign()->asset().object());
    handle->Dispose();
    frame();
    EXPECT_EQ(loadingOf(sign).referenceCount(), 0);
    EXPECT_EQ(ResourcesManager::watchedCount(), 0u);
}

TEST_F(HandleTest, ALabelHandleReleasesItsLabelOnceWhateverItsSize) {
    initialized();
    Received fruit;
    loadLabel("fruit", fruit);
    ASSERT_TRUE(runUntil([&] { return fruit.calls == 1; }));
    ASSERT_TRUE(fruit.handles[0]);
    auto sign = fruit.handles[0]->assetSign();
    auto result = sign->asset();
    auto* objects = result.objects();
    ASSERT_TRUE(objects);
    EXPECT_EQ(objects->size(), 3u);
    EXPECT_TRUE(sign->assets().isArray());
    auto label = std::dynamic_pointer_cast<content::AssetsLabelRequest>(sign->request);
    ASSERT_TRUE(label);
    // A copy of the list, so the members can still be examined after the label has let them go.
    auto members = label->assetsRequest;
    ASSERT_EQ(members.size(), 3u);

    fruit.handles[0]->Dispose();
    frame();
    EXPECT_EQ(label->referenceCount(), 0);
    // The label's own count falls first and its members follow in a later frame. Once the first
    // member is at 0 the others must be too, as no frame runs before the loop.
    ASSERT_TRUE(runUntil([&] { return members[0]->referenceCount() == 0; }));
    for (const auto& member : members) EXPECT_EQ(member->referenceCount(), 0) << member->path;
    EXPECT_FALSE(log.contains("too many times"));
}

TEST_F(HandleTest, HandlesWithoutARequestAreNeverReleasedAndStayWatched) {
    // Made from objects and not from a load, so the sign has no request and does not give the
    // object back either.
    auto handle = ResourcesManager::createAutoAssets({engine::GameObject::createDetached("kept")});
    ASSERT_TRUE(handle->assetSign());
    EXPECT_EQ(handle->assetSign()->request, nullptr);
    EXPECT_TRUE(handle->assetSign()->asset().isNone());
    handle->Dispose();
    frames(3);
    // With no request there is nothing to release: after three passes the handle is still both
    // watched and marked.
    EXPECT_EQ(ResourcesManager::watchedCount(), 1u);
    EXPECT_EQ(ResourcesManager::markedCount(), 1u);
}

TEST_F(HandleTest, ASignSetBackToLiveIsNotReleased) {
    initialized();
    auto handle = loaded("Assets/Data/note.txt");
    ASSERT_TRUE(handle);
    auto sign = handle->assetSign();
    sign->setSign(1);
    // The pass goes by the sign's value when it runs, so a mark withdrawn before then has no
    // effect.
    sign->setSign(0);
    frame();
    EXPECT_EQ(loadingOf(sign).referenceCount(), 1);
    EXPECT_EQ(ResourcesManager::watchedCount(), 1u);
}

TEST(AssetSignTest, OnlyTheRequestConstructorKeepsAnything) {
    // The object passed in is not kept: asset() is empty in spite of it.
    AssetSign fromObject(engine::GameObject::createDetached("x"));
    AssetSign fromArray(std::vector<std::shared_ptr<engine::Object>>{});
    EXPECT_EQ(fromObject.request, nullptr);
    EXPECT_TRUE(fromObject.asset().isNone());
    EXPECT_TRUE(fromArray.assets().isNone());
}

TEST(ResourcesPoolTest, TheLastPushedComesOutFirst) {
    IResourcesPool<std::string> pool;
    EXPECT_EQ(pool.GetT(true), nullptr);
    auto a = std::make_shared<std::string>("a");
    auto b = std::make_shared<std::string>("b");
    pool.PushT(a);
    pool.PushT(b);
    EXPECT_EQ(pool.count(), 2u);
    // The flag changes neither the order nor the removal here: false takes b, true takes a, and
    // the count goes from 2 to 0.
    EXPECT_EQ(pool.GetT(false), b);
    EXPECT_EQ(pool.GetT(true), a);
    EXPECT_EQ(pool.count(), 0u);
}

}  // namespace
}  // namespace resource::testing
