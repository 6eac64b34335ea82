// UI model views: the variant address, the view's stage, its render texture and image, the
// model load and its completion, actions with their end timer, greying, the per-address
// pool, item children and the handles every view gives back.
#include "CharacterFixture.h"
#include "ModelActionsFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/Highlight.h"
#include "presentation/character/ModelLayers.h"
#include "presentation/character/PartPool.h"
#include "presentation/modelview/ModelViewCommon.h"
#include "presentation/modelview/UIModelProxy.h"

namespace presentation::testing {
namespace {

constexpr const char* kHero = "Assets/Characters/Hero.prefab";

TEST(UiVariantAddressTest, TheFileNameGetsTheSuffixAndBackslashesBecomeSlashes) {
    // The suffix goes before the last dot of the file name only. In "Assets/a.b/Model" the dot
    // belongs to a folder, so the suffix ends up at the very end, and "Model.v2.prefab" splits at
    // ".prefab", not at ".v2".
    struct Case {
        const char* address;
        const char* variant;
    } cases[] = {{"Assets/Characters/Hero.prefab", "Assets/Characters/Hero_UI.prefab"},
                 {"Hero.prefab", "Hero_UI.prefab"},
                 {"Assets\\Items\\Sword.prefab", "Assets/Items/Sword_UI.prefab"},
                 {"Assets/a.b/Model", "Assets/a.b/Model_UI"},
                 {"Assets/Model.v2.prefab", "Assets/Model.v2_UI.prefab"}};
    for (const auto& c : cases) EXPECT_EQ(uiVariantAddress(c.address), c.variant) << c.address;
}

class UIModelTest : public CharacterTest {
protected:
    UIModelTest() { installModelActions(); }

    // Every test starts from these settings. The zero scale is deliberate: the model is expected
    // to come out at scale 1. The callback captures the fixture, counts completions over all views
    // of a test and keeps only the model that arrived last.
    UIModel::Settings settings(std::shared_ptr<engine::ui::UiGraph> graph, std::string act = "idle") {
        UIModel::Settings s;
        s.graph = std::move(graph);
        s.actName = std::move(act);
        s.model.position = {0, -1, 3};
        s.model.scale = {0, 0, 0};
        s.loadComplete = [this](const std::shared_ptr<engine::GameObject>& model) {
            ++loadCompletes;
            loadedModel = model;
        };
        return s;
    }
    // Runs frames until the model has arrived, so callers can use renderModel straight away. It
    // uses EXPECT_TRUE because ASSERT_ macros need a function returning void; a load that never
    // ends is therefore recorded as a failure and the view is still returned.
    std::shared_ptr<UIModel> shown(UIModel::Settings s) {
        auto view = UIModelProxy::show(kHero, std::move(s));
        EXPECT_TRUE(runUntil([&] { return view->renderModel != nullptr; }));
        return view;
    }
    // Dereferences the model and its component unchecked, so call it only on a view whose load has
    // finished.
    ModelActions& animatorOf(const UIModel& view) { return *view.renderModel->getComponent<ModelActions>(); }

    // The fractional size tells the two consumers apart: the texture is cut to whole pixels (200 x
    // 100), while the image keeps 200.7 x 100.2.
    std::shared_ptr<engine::ui::UiGraph> graph = makeGraph(200.7f, 100.2f);
    int loadCompletes = 0;
    std::shared_ptr<engine::GameObject> loadedModel;
};

TEST_F(UIModelTest, AViewStandsInItsOwnStageAndRendersIntoATextureOfThePlaceholdersSize) {
    auto view = shown(settings(graph));
    EXPECT_EQ(view->id, 1);
    EXPECT_EQ(view->modelRes, "Assets/Characters/Hero_UI.prefab");
    EXPECT_EQ(view->root->name(), "UIModel_1");
    engine::Transform* objects = view->root->transform()->parent();
    EXPECT_EQ(objects->gameObject()->name(), "ModelObjects");
    EXPECT_EQ(objects->localPosition(), glm::vec3(0, 1000, 0));
    // The stage's place follows the view's number: x is 10 for view 1, and the pooling test
    // expects 20 for the second. Views standing apart do not get into each other's pictures.
    EXPECT_EQ(view->root->transform()->localPosition(), glm::vec3(10, 0, 0));

    ASSERT_TRUE(view->renderCamera);
    // The mask holds one bit, that of the model layer, so the model must be put on the same layer
    // (checked below) or this camera would not draw it.
    EXPECT_EQ(view->renderCamera->cullingMask, 1 << ModelLayers::uiModel());
    EXPECT_EQ(view->renderCamera->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(view->renderCamera->backgroundColor, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(view->renderCamera->farClipPlane, 10);
    auto texture = view->renderTexture();
    EXPECT_EQ(view->renderCamera->targetTexture, texture);
    // 200.7 is cut down, not rounded, which would have given 201.
    EXPECT_EQ(texture->width(), 200);
    EXPECT_EQ(texture->height(), 100);
    EXPECT_EQ(texture->depth(), 32);
    EXPECT_EQ(texture->format(), engine::TextureFormat::ARGB64);
    EXPECT_EQ(texture->antiAliasing(), 1);
    EXPECT_EQ(texture->filterMode(), engine::FilterMode::Bilinear);

    ASSERT_EQ(graph->nativeObject, view->image());
    EXPECT_EQ(view->image()->transform()->parent(), graph->transform());
    EXPECT_EQ(view->image()->textureWrapper()->nativeTexture(), texture);
    EXPECT_EQ(view->image()->customMaterial->shaderName(), "Custom/UIModel_Effect");
    EXPECT_FLOAT_EQ(view->image()->width, 200.7f);
    EXPECT_FLOAT_EQ(view->image()->height, 100.2f);

    EXPECT_EQ(loadCompletes, 1);
    // The callback receives the very object the view keeps, not another copy of the model.
    EXPECT_EQ(loadedModel, view->renderModel);
    EXPECT_EQ(view->renderModel->transform()->parent(), view->root->transform());
    EXPECT_EQ(view->renderModel->transform()->localScale(), glm::vec3(1));  // a zero scale
    EXPECT_EQ(view->renderModel->transform()->localPosition(), glm::vec3(0, -1, 3));
    EXPECT_EQ(view->renderModel->layer(), ModelLayers::uiModel());
    EXPECT_EQ(animatorOf(*view).current, "idle");
    EXPECT_TRUE(animatorOf(*view).unscaledTime);
}

TEST_F(UIModelTest, AnActionEndsAfterItsClipAndAPendingTimerIsNotRestarted) {
    // The empty action name means no action is named at the start, so "attack" below is the first
    // one requested.
    auto view = shown(settings(graph, ""));
    std::vector<std::string> ended;
    // The speed of 2 does not shorten the timer: at half of 0.5 s it would have fired after 0.25
    // s, before the check at 0.4 s.
    view->play("attack", 2, [&] { ended.push_back("first"); });
    frames(6);  // 0.2 s
    // Replaces the callback and the speed but leaves the running timer alone. Ten frames later, at
    // about 0.53 s, "second" has been called and "first" never is; a restarted timer would only be
    // due at 0.2 + 0.5 = 0.7 s.
    view->play("attack", 1, [&] { ended.push_back("second"); });
    EXPECT_FLOAT_EQ(animatorOf(*view).speed, 1.0f);
    frames(6);  // 0.4 s: the first timer (0.5 s) has not fired yet
    EXPECT_TRUE(ended.empty());
    frames(4);
    EXPECT_EQ(ended, (std::vector<std::string>{"second"}));
    EXPECT_FLOAT_EQ(view->getClipTime("idle"), 1.0f);
    // A name without a usable clip time gives -1, which cannot be mistaken for a real length.
    EXPECT_FLOAT_EQ(view->getClipTime("Pose"), -1.0f);
}

TEST_F(UIModelTest, GreyingSwitchesTheImagesKeyword) {
    auto view = shown(settings(graph));
    view->grayed(true);
    // The keyword sits on the image's own material, so greying works on the finished picture and
    // does not touch the model's materials.
    EXPECT_TRUE(view->image()->customMaterial->isKeywordEnabled("MODEL_GRAYED"));
    view->grayed(false);
    EXPECT_FALSE(view->image()->customMaterial->isKeywordEnabled("MODEL_GRAYED"));
    view->SetUIEffect();
    EXPECT_EQ(view->image()->blendMode, engine::ui::BlendMode::Add);
}

TEST_F(UIModelTest, AHiddenViewIsReusedWithoutLoadTextureOrImageAndTheEleventhIsDisposed) {
    auto first = shown(settings(graph));
    // Hiding through the proxy puts the view in the pool: its stage is switched off and the
    // placeholder is emptied, but texture, image and model are kept for the next show.
    UIModelProxy::hide(first, false);
    EXPECT_FALSE(first->root->activeSelf());
    EXPECT_EQ(graph->nativeObject, nullptr);
    EXPECT_EQ(graph->numChildren(), 0u);
    // These counters are static and cover all views, so the test compares them with a snapshot
    // instead of with fixed numbers.
    size_t textures = UIModel::renderTexturesCreated(), images = UIModel::imagesCreated();

    // Called directly and not through shown(), because a pooled view already has its model and
    // there is nothing to wait for.
    auto again = UIModelProxy::show(kHero, settings(graph));
    EXPECT_EQ(again, first);
    EXPECT_TRUE(first->root->activeSelf());
    EXPECT_EQ(graph->nativeObject, first->image());
    EXPECT_EQ(UIModel::renderTexturesCreated(), textures);
    EXPECT_EQ(UIModel::imagesCreated(), images);
    auto second = shown(settings(graph));  // the pool is empty again: a new view
    EXPECT_NE(second, first);
    // One completion for the first view and one for the second: taking a view from the pool does
    // not call loadComplete again.
    EXPECT_EQ(loadCompletes, 2);
    EXPECT_EQ(second->root->transform()->localPosition(), glm::vec3(20, 0, 0));

    // A placeholder of another size makes a new texture.
    auto wide = makeGraph(300.0f, 100.0f);
    UIModelProxy::hide(first, false);
    auto resized = UIModelProxy::show(kHero, settings(wide));
    EXPECT_EQ(resized->renderTexture()->width(), 300);
    // The image is kept but has to be pointed at the new texture, or it would go on showing the
    // old one.
    EXPECT_EQ(resized->image()->texture(), resized->renderTexture());
    EXPECT_EQ(graph->nativeObject, second->image());  // the first view's old image went with its placeholder
    EXPECT_EQ(UIModel::renderTexturesCreated(), textures + 2);  // the second view's and this one
    UIModelProxy::hide(resized, true);
    UIModelProxy::hide(second, true);

    std::vector<std::shared_ptr<UIModel>> views;
    for (int i = 0; i < 11; ++i) views.push_back(UIModelProxy::show(kHero, settings(graph)));
    ASSERT_TRUE(runUntil([&] { return views.back()->renderModel != nullptr; }));
    // The views go back in index order, so 0 to 9 fill the pool's ten places. View 10 finds it
    // full and is disposed, which also clears its root.
    for (auto& view : views) UIModelProxy::hide(view, true);
    EXPECT_EQ(UIModelManager::pooledCount("Assets/Characters/Hero_UI.prefab"), 10u);
    EXPECT_TRUE(views.back()->isDisposed());
    EXPECT_EQ(views.back()->root, nullptr);
    EXPECT_FALSE(views[9]->isDisposed());
}

TEST_F(UIModelTest, APooledViewDisposedByTheScriptsIsNotReused) {
    auto first = shown(settings(graph));
    UIModelProxy::hide(first, false);
    // hide(true) on the view itself disposes it, unlike the proxy's hide above, which pooled it.
    // The next show must notice this and build a new view instead of handing out the dead one.
    first->hide(true);
    auto next = shown(settings(graph));
    EXPECT_NE(next, first);
    EXPECT_EQ(graph->nativeObject, next->image());
    EXPECT_EQ(next->renderTexture()->width(), 200);
}

TEST_F(UIModelTest, ItemChildrenAttachWithTheirPlacementAndCallbackAndReportUnknownPositions) {
    auto view = shown(settings(graph));
    int called = 0;
    view->setItemChild("Assets/Characters/Parts/Shield.prefab", "Hand", {1, 2, 3}, {0, 90, 0}, {2, 2, 2},
                       [&] { ++called; });
    EXPECT_FALSE(view->setItemChildHighlight("Hand", true));  // still loading
    // The message says that the child part at "Hand" was not found and may not be loaded. It is
    // matched as exact text, so a change of wording breaks this check.
    EXPECT_EQ(log.count("未找到Hand号子部件,可能未加载"), 1u);
    ASSERT_TRUE(runUntil([&] { return view->itemChildren().itemChilds().count("Hand") > 0; }));
    auto child = view->itemChildren().itemChilds().at("Hand").childObject;
    EXPECT_EQ(child->name(), "Hand");
    EXPECT_EQ(child->transform()->parent(), view->renderModel->transform());
    EXPECT_EQ(child->transform()->localPosition(), glm::vec3(1, 2, 3));
    // The child needs the model's layer as well, since the view's camera draws no other.
    EXPECT_EQ(child->layer(), ModelLayers::uiModel());
    EXPECT_EQ(called, 1);

    // The same address at the same position is already loaded, so placement and callback take
    // effect within the call, with no frame in between. called goes from 1 to 11, which shows that
    // only the new callback ran.
    view->setItemChild("Assets/Characters/Parts/Shield.prefab", "Hand", {0, 0, 1}, {}, {1, 1, 1}, [&] { called += 10; });
    EXPECT_EQ(child->transform()->localPosition(), glm::vec3(0, 0, 1));
    EXPECT_EQ(called, 11);

    EXPECT_TRUE(view->setItemChildHighlight("Hand", true));
    auto highlight = child->getComponent<engine::Highlight>();
    EXPECT_TRUE(highlight->highlighted());
    EXPECT_EQ(highlight->glowQuality, engine::GlowQuality::Fastest);
    EXPECT_FLOAT_EQ(highlight->outlineWidth, 0.5f);
    // The outline colour is 49, 93, 255 on a scale of 255, and the glow uses the same one.
    EXPECT_EQ(highlight->outlineColor, engine::Color(0.19215687f, 0.3647059f, 1, 1));
    EXPECT_EQ(highlight->glowHQColor, highlight->outlineColor);
    EXPECT_FLOAT_EQ(highlight->glow, 3);
    // Opacity is clamped to the range 0 to 1: 1.7 is stored as 1, and -2 below as 0. The call
    // still returns true, because the result only tells whether the child was found.
    EXPECT_TRUE(view->setItemChildOpacity("Hand", 1.7f));
    auto* renderer = firstActiveRenderer(*child);
    EXPECT_FLOAT_EQ(renderer->material()->floatValue("_Opacity"), 1.0f);
    view->setItemChildOpacity("Hand", -2);
    EXPECT_FLOAT_EQ(renderer->material()->floatValue("_Opacity"), 0.0f);
    EXPECT_FALSE(view->setItemChildOpacity("Foot", 1));
    EXPECT_EQ(log.count("未找到Foot号子部件,可能未加载"), 1u);

    // Another address at the same position replaces the child once it arrives.
    view->setItemChild("Assets/Characters/Parts/Sword.prefab", "Hand", {}, {}, {1, 1, 1}, nullptr);
    // Waits for the loads to end and not for "Hand" to appear, because the old child keeps that
    // entry until its replacement arrives.
    ASSERT_TRUE(runUntil([&] { return view->itemChildren().loadsInFlight() == 0; }));
    EXPECT_EQ(view->itemChildren().itemChilds().at("Hand").partPath, "Assets/Characters/Parts/Sword.prefab");
    // The old child is switched off, not just dropped from the map; the local pointer keeps it
    // alive for this check.
    EXPECT_FALSE(child->activeSelf());
}

TEST_F(UIModelTest, DisposingViewsGivesBackEveryHandleTheyTookLoadsInFlightIncluded) {
    frames(2);
    size_t before = liveHandles();
    auto loaded = shown(settings(graph));
    loaded->setItemChild("Assets/Characters/Parts/Shield.prefab", "Hand", {}, {}, {1, 1, 1}, nullptr);
    loaded->setRolePart("Assets/Characters/Parts/Sword.prefab", "WeaponPoint");
    auto loading = UIModelProxy::show(kHero, settings(graph));
    // Puts a view in the pool while its model is still loading, so the disposal below covers a
    // pooled view with a load under way.
    UIModelProxy::hide(loading, false);
    // Dispose both, with the second's model and the first's children still loading.
    loaded->hide(true);
    loading->hide(true);
    // Gives the loads in flight time to finish; a handle that arrives after its view was disposed
    // must be given back too, or the count stays above the start value.
    frames(10);
    EXPECT_EQ(liveHandles(), before);
    EXPECT_EQ(loadCompletes, 1);  // the first view's only
}

TEST_F(UIModelTest, AChildAskedForAgainWhileLoadingLoadsOnceAndTakesTheLastPlacementAndCallback) {
    auto view = shown(settings(graph));
    std::vector<int> calls;
    view->setItemChild("Assets/Characters/Parts/Shield.prefab", "Hand", {1, 0, 0}, {}, {1, 1, 1}, [&] { calls.push_back(1); });
    // Joins the load already running for this address and position. It overwrites the waiting
    // placement and callback, so callback 1 is never called, even though its request started the
    // load.
    view->setItemChild("Assets/Characters/Parts/Shield.prefab", "Hand", {2, 0, 0}, {}, {1, 1, 1}, [&] { calls.push_back(2); });
    EXPECT_EQ(view->itemChildren().loadsInFlight(), 1);
    ASSERT_TRUE(runUntil([&] { return view->itemChildren().loadsInFlight() == 0; }));
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_EQ(view->itemChildren().itemChilds().at("Hand").childObject->transform()->localPosition(), glm::vec3(2, 0, 0));
}

TEST_F(UIModelTest, APlaceholderOfSizeZeroIsLoggedAndDrawsNothing) {
    auto empty = makeGraph(0.0f, 0.0f);
    auto view = shown(settings(empty));
    EXPECT_EQ(log.count("UIModel 1: the placeholder is 0 x 0; the model is not drawn"), 1u);
    // The texture object exists, so it can be asked for, but nothing is created behind it. The
    // model still loads and reports completion.
    EXPECT_FALSE(view->renderTexture()->isCreated());
    EXPECT_EQ(loadCompletes, 1);
}

}  // namespace
}  // namespace presentation::testing
