// The engine's animation controller seen by the model views: clips, the controller's name,
// cross-fades and plays by state, speed and root motion; authored model actions come first.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "presentation/modelview/AnimatorActions.h"
#include "presentation/modelview/ModelActions.h"
#include "support/EngineTest.h"

namespace presentation::testing {
namespace {

// Builds a Hero controller with two clips on a child object, reaches it through the finder the
// model views use, and checks that calls on the returned actions show up on the engine's Animator.
// The steps build on one another: the same objects serve until an authored ModelActions joins the
// Animator on the child.
class AnimatorActionsTest : public EngineTest {};

TEST_F(AnimatorActionsTest, TheViewsDriveTheEnginesControllerThroughTheFinder) {
    auto controller = std::make_shared<engine::AnimatorController>("Hero");
    for (auto [name, length] : {std::pair{"Hero@idle", 1.0f}, std::pair{"Hero@attack", 0.5f}}) {
        auto clip = std::make_shared<engine::AnimationClip>(name);
        clip->length = length;
        controller->clips.push_back(clip);
        controller->states.push_back({name, clip});
    }
    auto model = engine::GameObject::create("Model");
    auto child = engine::GameObject::create("Body");
    child->transform()->setParent(model->transform(), false);
    auto animator = child->addComponent<engine::Animator>();
    animator->setController(controller);

    auto finder = AnimatorActions::finder();
    // The Animator sits on Body, so with false the search stays on the model object itself and
    // finds nothing, while true reaches its child.
    EXPECT_EQ(finder(*model, false), nullptr);
    auto actions = finder(*model, true);
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->controllerName(), "Hero");
    EXPECT_EQ(actions->clips(), (std::vector<std::pair<std::string, float>>{{"Hero@idle", 1.0f}, {"Hero@attack", 0.5f}}));
    actions->play("Hero@attack");
    EXPECT_EQ(animator->currentStateName(), "Hero@attack");
    actions->setSpeed(2);
    EXPECT_FLOAT_EQ(animator->speed, 2);
    actions->setApplyRootMotion(false);
    EXPECT_FALSE(animator->applyRootMotion);
    // No frame runs before the check, so the 0.1 s blend is still under way when isInTransition is
    // read.
    actions->crossFade("Hero@idle", 0.1f);
    EXPECT_TRUE(animator->isInTransition());

    child->addComponent<ModelActions>();  // authored actions win
    // The Animator is still on the same child, so this shows precedence and not a fallback.
    EXPECT_TRUE(std::dynamic_pointer_cast<ModelActions>(finder(*model, true)));
}

}  // namespace
}  // namespace presentation::testing
