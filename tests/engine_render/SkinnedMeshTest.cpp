// Skinned meshes (bones by path, copies that point at their own bones, destroyed bones as
// gaps) and the pool of temporary render textures.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/EngineTest.h"

using namespace engine;

// Builds small skeletons by hand and checks how a renderer finds its bones. The renderer sits on a
// sibling of the bones, so paths that resolve from the tree's root are told apart from paths that
// resolve from the renderer's own object.
class SkinnedMeshTest : public EngineTest {
protected:
    // root / Hips / Spine, and root / Mesh with the renderer.
    std::shared_ptr<GameObject> rig(bool detached) {
        // Only the root differs between the two modes: the children are created detached and join
        // the tree through setParent().
        auto root = detached ? GameObject::createDetached("Rig") : GameObject::create("Rig");
        auto hips = GameObject::createDetached("Hips");
        hips->transform()->setParent(root->transform(), false);
        auto mesh = GameObject::createDetached("Mesh");
        mesh->transform()->setParent(root->transform(), false);
        auto renderer = mesh->addComponent<SkinnedMeshRenderer>();
        // The four paths cover a direct child, a nested child, the root itself (".") and a name
        // that matches nothing. The last keeps its slot as an empty entry, so the indices of the
        // other bones do not shift.
        renderer->setBonePaths("Hips;Hips/Spine;.;Nowhere");
        renderer->setRootBonePath("Hips");
        auto spine = GameObject::createDetached("Spine");
        spine->transform()->setParent(hips->transform(), false);  // after the paths: resolved late
        return root;
    }
    static std::shared_ptr<SkinnedMeshRenderer> rendererOf(const std::shared_ptr<GameObject>& root) {
        return root->transform()->find("Mesh")->gameObject()->getComponent<SkinnedMeshRenderer>();
    }
};

TEST_F(SkinnedMeshTest, BonePathsResolveBelowTheTreeRootAndACopyPointsAtItsOwnBones) {
    auto original = rig(true);
    auto renderer = rendererOf(original);
    EXPECT_EQ(renderer->boneNames(), (std::vector<std::string>{"Hips", "Spine", "Rig", ""}));
    EXPECT_EQ(renderer->rootBone(), original->transform()->find("Hips"));

    // The copy's bones are compared with transforms found in the copy's own tree. A renderer that
    // merely kept the original's pointers would fail here, also for the "." entry, which must
    // become the copy's root.
    auto copy = instantiate(*original);
    auto copied = rendererOf(copy);
    EXPECT_EQ(copied->bone(0), copy->transform()->find("Hips"));
    EXPECT_EQ(copied->bone(1), copy->transform()->find("Hips/Spine"));
    EXPECT_EQ(copied->bone(2), copy->transform());
    EXPECT_EQ(copied->rootBone(), copy->transform()->find("Hips"));
    EXPECT_EQ(copied->boneCount(), 4u);

    // A bone outside the copied subtree stays the original's, as in the engine.
    auto outside = GameObject::create("Outside");
    // setBones() replaces the bones that came from the paths, so slot 0 now holds this transform.
    Transform* mine[] = {outside->transform()};
    renderer->setBones(mine);
    auto again = instantiate(*original);
    EXPECT_EQ(rendererOf(again)->bone(0), outside->transform());
}

TEST_F(SkinnedMeshTest, ADestroyedBoneIsAGap) {
    // No frame runs between destroy() and the checks, so the bone has to read as null at once.
    // Playing is switched off before the rig is built. The destroyed bone keeps its slot: the
    // count stays 4 and its name becomes empty.
    Application::setPlaying(false);
    auto root = rig(false);
    auto renderer = rendererOf(root);
    destroy(root->transform()->find("Hips/Spine")->gameObject());
    EXPECT_EQ(renderer->bone(1), nullptr);
    EXPECT_EQ(renderer->boneCount(), 4u);
    EXPECT_EQ(renderer->boneNames()[1], "");
}

// The pool is shared static state, so the exact counts at the end hold only if it is empty when
// the test starts.
TEST_F(SkinnedMeshTest, TemporaryTexturesAreReusedBySizeDepthAndFormat) {
    auto first = RenderTexturePool::getTemporary(256, 128, 24, TextureFormat::ARGB32);
    EXPECT_TRUE(first->isCreated());
    RenderTexturePool::releaseTemporary(first);
    // If the second release were accepted, the texture would be free twice, and the two requests
    // below would both receive it.
    RenderTexturePool::releaseTemporary(first);  // twice: ignored
    EXPECT_EQ(RenderTexturePool::getTemporary(256, 128, 24, TextureFormat::ARGB32), first);
    auto other = RenderTexturePool::getTemporary(256, 128, 24, TextureFormat::ARGB32);  // first is in use
    EXPECT_NE(other, first);
    RenderTexturePool::releaseTemporary(other);
    struct Case {
        int32_t width, height, depth;
        TextureFormat format;
    } differing[] = {{128, 128, 24, TextureFormat::ARGB32}, {256, 128, 16, TextureFormat::ARGB32},
                     {256, 128, 24, TextureFormat::ARGB64}};
    // Each case differs from the free texture in just one property, so none may reuse it. The
    // returned handles are dropped at once, yet these textures still count as in use, because only
    // releaseTemporary() gives one back.
    for (const auto& c : differing)
        EXPECT_NE(RenderTexturePool::getTemporary(c.width, c.height, c.depth, c.format), other);
    // Created are first, other and the three differing ones. Only other has been released and not
    // taken again, so one is free.
    EXPECT_EQ(RenderTexturePool::createdCount(), 5u);
    EXPECT_EQ(RenderTexturePool::freeCount(), 1u);
    RenderTexturePool::releaseTemporary(std::make_shared<RenderTexture>(8, 8, 0));  // not the pool's
    EXPECT_EQ(RenderTexturePool::freeCount(), 1u);
}
