// Render model views: the stage and camera, the temporary texture, skins held until the
// model arrives, item children kept for it, the weapon bone, hiding, disposing and ids.
#include "CharacterFixture.h"
#include "ModelActionsFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "presentation/character/ModelLayers.h"
#include "presentation/character/SkinManager.h"
#include "presentation/modelview/RenderModel.h"

namespace presentation::testing {
namespace {

// Runs model views against the packed fixture content and checks what they build, hold back and
// give up. A view sets up its stage, camera and texture as soon as it is made, while show brings
// the model in over later frames; skins, colours, animations and item children asked for earlier
// are held until then. The view's id is also its key in SkinManager, which is how the tests follow
// its parts. Handle counts taken before and after show whether a disposed view left something
// loaded.
constexpr const char* kHero = "Assets/Characters/Hero_UI.prefab";  // the one with an animator
constexpr const char* kHair = "Assets/Characters/Parts/Hair.prefab";

class RenderModelTest : public CharacterTest {
protected:
    // The id counter is shared by all views, so it is set back before each test; the first view
    // then gets kFirstId + 1, which the stage's name UIModel_1000000001 relies on.
    RenderModelTest() {
        installModelActions();
        RenderModel::setLastId(RenderModel::kFirstId);
    }
    std::shared_ptr<RenderModel> make() {
        return RenderModel::create(graph, {0, -1, 0}, {0, 180, 0}, {1, 1, 1}, {0, 1, -10}, {10, 0, 0}, 2);
    }
    // Pumps frames until the model object exists, and returns false if the frame limit is reached
    // first. It says nothing about the parts, whose loads are counted separately.
    bool arrived(const std::shared_ptr<RenderModel>& view) {
        return runUntil([&] { return view->getskinobj() != nullptr; });
    }
    // The fractional width shows the rounding: the texture is cut to 320 pixels while the image
    // keeps 320.9.
    std::shared_ptr<engine::ui::UiGraph> graph = makeGraph(320.9f, 240.0f);
};

TEST_F(RenderModelTest, AViewHasAnOrthographicCameraOnTheModelLayersIntoATemporaryTexture) {
    auto view = make();
    EXPECT_EQ(view->modelId(), RenderModel::kFirstId + 1);
    EXPECT_EQ(view->modelRoot()->name(), "UIModel_1000000001");
    EXPECT_EQ(view->modelRoot()->transform()->parent()->gameObject()->name(), "ModelRoots");
    EXPECT_EQ(view->modelRoot()->transform()->localPosition(), glm::vec3(100, 8000, 0));
    EXPECT_EQ(view->modelRoot()->layer(), ModelLayers::uiModel());
    auto camera = view->camera();
    EXPECT_EQ(camera->gameObject()->name(), "ModelCamera");
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.5f);
    EXPECT_EQ(camera->cullingMask, (1 << ModelLayers::uiModel()) | (1 << ModelLayers::trap()));
    EXPECT_EQ(camera->backgroundColor, engine::Color(0, 0, 0, 0));
    EXPECT_EQ(camera->transform()->localPosition(), glm::vec3(0, 1, -10));
    auto texture = view->renderTexture();
    EXPECT_EQ(camera->targetTexture, texture);
    EXPECT_EQ(texture->width(), 320);
    EXPECT_EQ(texture->height(), 240);
    EXPECT_EQ(texture->depth(), 24);
    EXPECT_EQ(texture->format(), engine::TextureFormat::ARGB32);
    ASSERT_EQ(graph->nativeObject, view->image());
    EXPECT_EQ(view->image()->texture(), texture);
    EXPECT_EQ(view->image()->transform()->parent(), graph->transform());
    EXPECT_FLOAT_EQ(view->image()->width, 320.9f);
    view->hide();
    EXPECT_FALSE(view->image()->visible);

    view->dispose();
    EXPECT_TRUE(view->IsDispose());
    EXPECT_EQ(graph->nativeObject, nullptr);
    EXPECT_EQ(graph->numChildren(), 0u);
    EXPECT_EQ(engine::RenderTexturePool::getTemporary(320, 240, 24), texture);  // given back
    // The second view stands 100 further along x although the first is already disposed, so a
    // freed place on the stage is not taken again here.
    EXPECT_EQ(make()->modelRoot()->transform()->localPosition(), glm::vec3(200, 8000, 0));
}

TEST_F(RenderModelTest, SkinsAskedBeforeTheModelAreAppliedWhenItArrives) {
    auto view = make();
    view->changeSkin("Hair", "Assets/Characters/Parts/HairShort.prefab");
    view->changeSkin("Hair", kHair);  // replaces the earlier pending change
    view->setSkinColor("Hair", {0, 1, 0, 1}, 1);
    view->playAni("attack");
    view->show(kHero, CharacterSkinSystem::PartConfig{{"Body", "Assets/Characters/Parts/Body.prefab"}});
    ASSERT_TRUE(arrived(view));
    // The model can be in place while its parts are still loading, so the hair and body are looked
    // up only after this second wait.
    ASSERT_TRUE(runUntil([&] { return SkinManager::find(view->modelId())->loadsInFlight() == 0; }));
    auto model = view->getskinobj();
    EXPECT_EQ(model->transform()->parent(), view->modelRoot()->transform());
    EXPECT_EQ(model->layer(), ModelLayers::uiModel());
    auto& animator = *model->getComponent<ModelActions>();
    EXPECT_EQ(animator.current, "Hero@attack");
    EXPECT_TRUE(animator.applyRootMotion && animator.unscaledTime);
    auto hair = SkinManager::getSkin(view->modelId(), "Hair");
    ASSERT_TRUE(hair);
    EXPECT_EQ(hair->name(), "Hair(Clone)");
    EXPECT_EQ(hair->layer(), ModelLayers::uiModel());
    auto mesh = hair->transform()->find("HairMesh")->gameObject()->getComponent<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(mesh->sharedMaterials()[1]->color("_MainColor"), engine::Color(0, 1, 0, 1));
    EXPECT_TRUE(SkinManager::getSkin(view->modelId(), "Body"));

    // Hidden and shown again: the same model, no load.
    view->hide();
    EXPECT_FALSE(view->modelRoot()->activeSelf());
    EXPECT_FALSE(view->image()->visible);
    // Naming the Statue changes nothing here: the view still holds the Hero model, so show only
    // makes it active again.
    view->show("Assets/Characters/Statue.prefab", std::nullopt);
    EXPECT_TRUE(view->modelRoot()->activeSelf());
    EXPECT_EQ(view->getskinobj(), model);
    view->dispose();
    EXPECT_EQ(SkinManager::find(view->modelId()), nullptr);
}

TEST_F(RenderModelTest, ItemChildrenWaitForTheModelAndOneArrivingLaterSwitchesItToScaledTime) {
    auto view = make();
    int called = 0;
    view->setItemChild("Assets/Characters/Parts/Sword.prefab", "Back", {0, 1, 0}, {}, {1, 1, 1}, 3, [&] { ++called; });
    ASSERT_TRUE(runUntil([&] { return view->itemChildren().loadsInFlight() == 0; }));
    // With no model to hang it on, the loaded child is marked isKeep and stays in the table under
    // its name until one arrives.
    EXPECT_TRUE(view->itemChildren().itemChilds().at("Back").isKeep);
    EXPECT_EQ(view->rotatMode(), 3);
    view->show(kHero, std::nullopt);
    ASSERT_TRUE(arrived(view));
    auto child = view->itemChildren().itemChilds().at("Back").childObject;
    EXPECT_EQ(child->transform()->parent(), view->getskinobj()->transform());
    // Read only after the model is in, so this fixes that the callback ran once in total, not
    // whether it ran at the load or at the attaching.
    EXPECT_EQ(called, 1);
    auto& animator = *view->getskinobj()->getComponent<ModelActions>();
    EXPECT_TRUE(animator.unscaledTime);
    // The sword that had waited left the animator on unscaled time; this shield arrives with the
    // model already present, and that is the case that switches it to scaled time.
    view->setItemChild("Assets/Characters/Parts/Shield.prefab", "Hand", {}, {}, {1, 1, 1}, 0, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->itemChildren().loadsInFlight() == 0; }));
    EXPECT_FALSE(animator.unscaledTime);
}

TEST_F(RenderModelTest, TheWeaponBoneIsCachedByNameAndTheWeaponShownOrHidden) {
    auto view = make();
    EXPECT_EQ(view->GetWeaponBone("Hips/Spine/HandR"), nullptr);  // no model yet
    view->show(kHero, std::nullopt);
    ASSERT_TRUE(arrived(view));
    engine::Transform* hand = view->GetWeaponBone("Hips/Spine/HandR");
    ASSERT_TRUE(hand);
    EXPECT_EQ(view->GetWeaponBone("Hips/Spine/HandR"), hand);
    EXPECT_EQ(view->GetWeaponBone("Hips/Spine/Head")->name(), "Head");
    EXPECT_FALSE(view->ShowHideWeapon(true));
    auto sword = instance("Assets/Characters/Parts/Sword.prefab");
    view->UpdateWeapon(sword);
    // The comparison uses the instance's name, including the (Clone) suffix it got when it was
    // instantiated.
    EXPECT_TRUE(view->IsWeaponSame("Sword(Clone)"));
    EXPECT_FALSE(view->IsWeaponSame("Axe"));
    view->GetWeaponBone("Hips/Spine/HandR");
    // The result is not the new visibility: asking to show returned false before there was a
    // weapon, and asking to hide returns true now that there is one.
    EXPECT_TRUE(view->ShowHideWeapon(false));
    EXPECT_FALSE(hand->child(0)->gameObject()->activeSelf());
    auto other = instance("Assets/Characters/Parts/Sword.prefab");
    view->UpdateWeapon(other);
    // The view disposes the weapon it held when another replaces it, even though the test still
    // has a pointer to the old handle. A caller must not go on using a handle it passed to
    // UpdateWeapon.
    EXPECT_TRUE(sword->isDisposed());
}

TEST_F(RenderModelTest, AModelArrivingAfterDisposeIsReleasedAndIdsWrap) {
    // Releases happen in a pass run each frame, so two frames go by first to let start-up handles
    // settle before the baseline is taken.
    frames(2);
    size_t before = liveHandles();
    auto view = make();
    view->show(kHero, CharacterSkinSystem::PartConfig{{"Hair", kHair}});
    view->show(kHero, std::nullopt);  // a second request before the first arrived
    view->dispose();
    frames(10);
    EXPECT_EQ(liveHandles(), before);
    EXPECT_EQ(SkinManager::count(), 0u);

    // This is one below the largest 32-bit signed value. The next id wraps to 1 instead of
    // reaching 2147483647, and counting goes on from there with 2.
    RenderModel::setLastId(2147483646);
    EXPECT_EQ(make()->modelId(), 1);
    EXPECT_EQ(make()->modelId(), 2);
}

TEST_F(RenderModelTest, TwoRequestsBeforeTheModelArrivesLeaveOneModelAndNoStrayHandle) {
    frames(2);
    size_t before = liveHandles();
    auto view = make();
    view->show(kHero, CharacterSkinSystem::PartConfig{{"Hair", kHair}});
    view->show(kHero, CharacterSkinSystem::PartConfig{{"Hair", kHair}});
    ASSERT_TRUE(arrived(view));
    // The first arrival ends the wait above, so these extra frames give the second request time to
    // land; a duplicate model would then show in the child count.
    frames(10);
    EXPECT_EQ(view->modelRoot()->transform()->childCount(), 2);  // the camera and one model
    view->dispose();
    frames(10);
    EXPECT_EQ(liveHandles(), before);
}

}  // namespace
}  // namespace presentation::testing
