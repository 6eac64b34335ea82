/*
 * Checks the host's GameObject helpers on small trees built in the test: unique child names, tree
 * visits, telling templates from live objects, cloning, copying components and the shared
 * temporary transform. Null arguments are passed to several helpers on purpose, as they must give
 * a plain result instead of failing.
 */
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "host/game/UObjectHelper.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using host::UObjectHelper;

class UObjectHelperTest : public EngineTest {};

TEST_F(UObjectHelperTest, UniqueNamesVisitsAndAssets) {
    auto root = GameObject::create("root");
    auto a = UObjectHelper::AddChild(root, "a");
    UObjectHelper::AddChild(a, "b");
    UObjectHelper::AddChild(root, "a (1)");
    // Both "a" and "a (1)" are taken under root, so the counter goes on to 2; a free name comes
    // back unchanged. With a null parent the name is compared with the scene's root objects.
    EXPECT_EQ(UObjectHelper::MakeUniqueName(root, "a"), "a (2)");
    EXPECT_EQ(UObjectHelper::MakeUniqueName(root, "z"), "z");
    EXPECT_EQ(UObjectHelper::MakeUniqueName(nullptr, "root"), "root (1)");

    std::vector<std::string> seen;
    UObjectHelper::Visit(root, [&](GameObject& go) {
        seen.push_back(go.name());
        // Adds to the tree in the middle of the walk; the new child must not be visited.
        if (go.name() == "a") UObjectHelper::AddChild(root, "added while visiting");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "b", "a (1)"})) << "the tree as the visit began";

    EXPECT_FALSE(UObjectHelper::IsAsset(root));
    // A detached object belongs to no scene, which is what marks it as an asset.
    EXPECT_TRUE(UObjectHelper::IsAsset(GameObject::createDetached("template")));
    EXPECT_FALSE(UObjectHelper::IsAsset(nullptr));
}

TEST_F(UObjectHelperTest, ClonesCopiesComponentsAndLendsOneTemporaryTransform) {
    auto original = GameObject::create("original");
    UObjectHelper::AddChild(original, "inner");
    auto camera = original->addComponent<engine::Camera>();
    camera->fieldOfView = 33;
    auto parent = GameObject::create("parent");
    auto copy = UObjectHelper::Clone(original, parent);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_TRUE(UObjectHelper::FindChildByName(copy, "inner"));
    EXPECT_EQ(UObjectHelper::Clone(nullptr, parent), nullptr);

    auto target = GameObject::create("target");
    // The copy is returned as a base component, hence the cast; it must also be attached to
    // target.
    auto copied = std::dynamic_pointer_cast<engine::Camera>(UObjectHelper::CopyComponent(camera, target));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->fieldOfView, 33);
    EXPECT_EQ(target->getComponent<engine::Camera>(), copied);
    EXPECT_EQ(UObjectHelper::CopyComponent(nullptr, target), nullptr);

    engine::Transform* temp = UObjectHelper::TempTransform();
    EXPECT_EQ(UObjectHelper::TempTransform(), temp);
    // Destroys at once instead of at the end of the frame, so the next call already finds the kept
    // transform gone and has to make another.
    engine::destroyImmediate(temp->gameObject());
    EXPECT_NE(UObjectHelper::TempTransform(), nullptr) << "made again once destroyed";
    EXPECT_FALSE(UObjectHelper::TempTransform()->isDestroyed());
}

}  // namespace
