// Dressing skeletons with parts loaded by address: rebinding bones by name, wanted
// visibility and colour across part changes, the shared part pool and the handles.
#include "CharacterFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "presentation/character/ModelLayers.h"
#include "presentation/character/PartPool.h"
#include "presentation/character/SkinManager.h"

namespace presentation::testing {
namespace {

// Dresses skeletons through SkinManager with real part prefabs and checks the result on the
// objects themselves. A part is loaded over several frames, or taken from the shared pool at once,
// then placed under the skeleton and bound to its bones; visibility and colour wishes are kept per
// part name. A part that is replaced or taken off goes to the pool, while removing the whole
// character releases its parts. Since loads finish later, the tests wait with wearing or loaded
// before looking at a part.
constexpr const char* kHair = "Assets/Characters/Parts/Hair.prefab";
constexpr const char* kHairShort = "Assets/Characters/Parts/HairShort.prefab";
constexpr const char* kBody = "Assets/Characters/Parts/Body.prefab";
constexpr const char* kSword = "Assets/Characters/Parts/Sword.prefab";

// The named child must exist under the part and carry a SkinnedMeshRenderer, as neither lookup is
// checked. The order of the names is the renderer's bone order, which the expected lists rely on.
std::vector<std::string> boneNames(const std::shared_ptr<engine::GameObject>& part, const char* child) {
    auto renderer = part->transform()->find(child)->gameObject()->getComponent<engine::SkinnedMeshRenderer>();
    return renderer->boneNames();
}

// Works for hair parts only, because the path HairMesh is fixed, and the slot must exist on that
// renderer.
engine::Color mainColor(const std::shared_ptr<engine::GameObject>& part, size_t slot) {
    auto renderer = part->transform()->find("HairMesh")->gameObject()->getComponent<engine::SkinnedMeshRenderer>();
    return renderer->sharedMaterials().at(slot)->color("_MainColor");
}

class SkinSystemTest : public CharacterTest {
protected:
    // The handle is kept in skeletons so that the test still owns it after the object is handed to
    // SkinManager. It counts among the live handles, which is why the removal test ends at before
    // + 1.
    std::shared_ptr<engine::GameObject> skeleton(const char* address = "Assets/Characters/Hero.prefab") {
        auto handle = instance(address);
        skeletons.push_back(handle);
        return partObject(handle);
    }
    // Returns at once if the part name is already filled, so it suits a first load but cannot tell
    // when a replacement has arrived.
    bool wearing(int32_t gid, const char* part) {
        return runUntil([&] { return SkinManager::getSkin(gid, part) != nullptr; });
    }
    // Waits for the character's loads to end, whether they succeeded or not, which makes it the
    // wait for replacements and for missing addresses. The character must be registered, since the
    // result of find is used unchecked.
    bool loaded(int32_t gid) {
        return runUntil([&] { return SkinManager::find(gid)->loadsInFlight() == 0; });
    }
    std::vector<std::shared_ptr<resource::AutoRes>> skeletons;
};

TEST_F(SkinSystemTest, PartsGoUnderTheSkeletonRootWithTheirBonesReboundByNameAndStrangersDropped) {
    auto hero = skeleton();
    SkinManager::init(1, hero, SkinManager::PartConfig{{"Hair", kHair}, {"Body", kBody}}, false);
    ASSERT_TRUE(loaded(1));
    auto hair = SkinManager::getSkin(1, "Hair");
    auto body = SkinManager::getSkin(1, "Body");
    ASSERT_TRUE(hair && body);
    EXPECT_EQ(hair->transform()->parent(), hero->transform());
    EXPECT_EQ(hair->transform()->localPosition(), glm::vec3(0.0f));
    // Ponytail has no namesake in the skeleton: dropped.
    EXPECT_EQ(boneNames(hair, "HairMesh"), (std::vector<std::string>{"Head", "Spine"}));
    EXPECT_EQ(boneNames(body, "BodyMesh"), (std::vector<std::string>{"Hips", "Spine", "LegL", "LegR"}));
    EXPECT_EQ(boneNames(body, "Cape"), (std::vector<std::string>{"Spine"}));
    auto renderer = hair->transform()->find("HairMesh")->gameObject()->getComponent<engine::SkinnedMeshRenderer>();
    // Equal names would also fit the part's own bones; comparing the transform shows that the
    // renderer now follows the skeleton's Head.
    EXPECT_EQ(renderer->bone(0), hero->transform()->find("Hips/Spine/Head"));
    EXPECT_EQ(hair->layer(), 0);
}

TEST_F(SkinSystemTest, ASkeletonWithoutASkinnedMeshAtItsRootKeepsThePartsOwnBones) {
    auto statue = skeleton("Assets/Characters/Statue.prefab");
    SkinManager::init(2, statue, SkinManager::PartConfig{{"Hair", kHair}}, true);
    ASSERT_TRUE(wearing(2, "Hair"));
    auto hair = SkinManager::getSkin(2, "Hair");
    auto renderer = hair->transform()->find("HairMesh")->gameObject()->getComponent<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(renderer->bone(0), hair->transform()->find("Bones/Hips/Spine/Head"));
    // Three bones here against two on the Hero skeleton: without rebinding, the ponytail bone is
    // not dropped.
    EXPECT_EQ(renderer->boneCount(), 3u);
    // A character shown in a model view puts its parts on the model layer.
    EXPECT_EQ(hair->layer(), ModelLayers::uiModel());
    EXPECT_EQ(renderer->gameObject()->layer(), ModelLayers::uiModel());
}

TEST_F(SkinSystemTest, VisibilityAndColourAskedBeforeLoadingAreAppliedOnArrivalAndSurviveAPartChange) {
    // The character starts with no parts but must be registered first, so that the colour asked
    // for next has a place to be recorded.
    SkinManager::init(3, skeleton(), std::nullopt, false);
    SkinManager::setSkinColor(3, "Hair", {1, 0, 0, 1}, 1);
    // Code 0 asks for a hidden part, so the hair arrives inactive; the later change with code 3
    // makes its replacement visible.
    SkinManager::changeSkin(3, "Hair", kHair, 0, false);
    ASSERT_TRUE(loaded(3));
    auto hair = SkinManager::getSkin(3, "Hair");
    ASSERT_TRUE(hair);
    EXPECT_FALSE(hair->activeSelf());
    EXPECT_EQ(mainColor(hair, 1), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(mainColor(hair, 0), engine::Color(1, 1, 1, 1));
    // The renderer's own instance took the colour; the template's shared material did not.
    auto renderer = hair->transform()->find("HairMesh")->gameObject()->getComponent<engine::SkinnedMeshRenderer>();
    EXPECT_NE(renderer->sharedMaterials()[1]->name().find("(Instance)"), std::string::npos);

    SkinManager::changeSkin(3, "Hair", kHairShort, 3, false);
    ASSERT_TRUE(loaded(3));
    auto shortHair = SkinManager::getSkin(3, "Hair");
    ASSERT_NE(shortHair, hair);
    EXPECT_TRUE(shortHair->activeSelf());
    // Material 1 does not exist on the short hair: the wanted colour stays recorded only.
    EXPECT_EQ(mainColor(shortHair, 0), engine::Color(1, 1, 1, 1));
    // Given without a slot, the blue reaches slot 0 of the short hair, yet the recorded colorIndex
    // stays at 1 from the earlier call.
    SkinManager::setSkinColor(3, "Hair", {0, 0, 1, 1});
    EXPECT_EQ(mainColor(shortHair, 0), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(SkinManager::find(3)->skinData("Hair")->colorIndex, 1);
    // The replaced hair is parked, inactive, under the pool.
    EXPECT_FALSE(hair->activeSelf());
    EXPECT_EQ(hair->transform()->parent()->gameObject()->name(), "PartPool");
    EXPECT_EQ(PartPool::parkedCount(kHair), 1u);
}

TEST_F(SkinSystemTest, VisibilityCodes) {
    SkinManager::init(4, skeleton(), SkinManager::PartConfig{{"Body", kBody}}, false);
    ASSERT_TRUE(wearing(4, "Body"));
    auto body = SkinManager::getSkin(4, "Body");
    // A part name the character has never had counts as visible, while an unknown character,
    // checked at the end with id 99, counts as not visible.
    EXPECT_TRUE(SkinManager::getSkinVisible(4, "Never"));
    struct Case {
        int32_t code;
        bool visible;
        bool active;  // the object afterwards (it starts each case active)
    } cases[] = {{1, true, true}, {3, true, true}, {0, false, false}, {2, false, false}, {7, false, true}, {-1, false, true}};
    for (const auto& c : cases) {
        body->setActive(true);
        SkinManager::visibleSkin(4, "Body", c.code);
        EXPECT_EQ(SkinManager::getSkinVisible(4, "Body"), c.visible) << c.code;
        EXPECT_EQ(body->activeSelf(), c.active) << c.code;
    }
    EXPECT_FALSE(SkinManager::getSkinVisible(99, "Body"));
    EXPECT_EQ(SkinManager::getSkin(99, "Body"), nullptr);
}

TEST_F(SkinSystemTest, APartTakenOffIsPutOnAnotherCharacterFromThePoolAtOnceWithoutAHandle) {
    SkinManager::init(5, skeleton(), SkinManager::PartConfig{{"Hair", kHair}}, false);
    SkinManager::init(6, skeleton(), std::nullopt, false);
    ASSERT_TRUE(wearing(5, "Hair"));
    auto hair = SkinManager::getSkin(5, "Hair");
    SkinManager::removeSkin(5, "Hair");
    EXPECT_EQ(SkinManager::getSkin(5, "Hair"), nullptr);
    EXPECT_EQ(PartPool::parkedCount(), 1u);
    // Counted while the hair is parked, so an equal count after the change shows that the pooled
    // part brought its existing handle along and no new one was made.
    size_t handles = liveHandles();

    SkinManager::changeSkin(6, "Hair", kHair, 1, true);
    EXPECT_EQ(SkinManager::getSkin(6, "Hair"), hair);  // synchronously
    EXPECT_EQ(SkinManager::find(6)->loadsInFlight(), 0);
    EXPECT_EQ(liveHandles(), handles);
    EXPECT_EQ(PartPool::parkedCount(), 0u);
    EXPECT_TRUE(hair->activeSelf());
    EXPECT_EQ(hair->transform()->parent(), SkinManager::find(6)->skeletonRoot()->transform());
    EXPECT_EQ(boneNames(hair, "HairMesh"), (std::vector<std::string>{"Head", "Spine"}));
}

TEST_F(SkinSystemTest, WearingTheSameAddressAgainLoadsASecondCopyAndTwoPartsOfOneAddressAreBothParked) {
    SkinManager::init(7, skeleton(), SkinManager::PartConfig{{"Hair", kHair}}, false);
    SkinManager::init(8, skeleton(), SkinManager::PartConfig{{"Hair", kHair}}, false);
    ASSERT_TRUE(wearing(7, "Hair") && wearing(8, "Hair"));
    auto first = SkinManager::getSkin(7, "Hair");
    // The hair being worn is not in the pool, so there is nothing to reuse and a second copy is
    // loaded. The first one stays on until that copy arrives and is parked only then.
    SkinManager::changeSkin(7, "Hair", kHair, 1, false);
    EXPECT_EQ(SkinManager::getSkin(7, "Hair"), first);  // until the copy arrives
    ASSERT_TRUE(loaded(7));
    auto second = SkinManager::getSkin(7, "Hair");
    EXPECT_NE(second, first);
    EXPECT_EQ(PartPool::parkedCount(kHair), 1u);
    SkinManager::removeSkin(8, "Hair");
    EXPECT_EQ(PartPool::parkedCount(kHair), 2u);
    EXPECT_FALSE(first->isDestroyed());
    // The one parked last is handed out first.
    auto eightsHair = partObject(CharacterSkinSystem::findPartPool(kHair));
    EXPECT_NE(eightsHair, first);
    // The call above took character 8's hair out of the pool, so the next one gets the hair that
    // was parked earlier.
    EXPECT_EQ(partObject(CharacterSkinSystem::findPartPool(kHair)), first);
}

TEST_F(SkinSystemTest, ThePoolReleasesTheOldestPartBeyondItsCapacity) {
    std::vector<std::shared_ptr<engine::GameObject>> objects;
    for (size_t i = 0; i < PartPool::MAX_POOL_NUM + 3; ++i) {
        auto handle = instance(kSword);
        objects.push_back(partObject(handle));
        // These parts are loaded directly and not through a character, so the test records their
        // address itself; the checks below look at whether that record goes when the pool lets a
        // part go.
        PartPool::recordAddress(objects.back()->instanceId(), kSword);
        CharacterSkinSystem::addPartPool(kSword, handle);
    }
    // Of MAX_POOL_NUM + 3 parts added, MAX_POOL_NUM + 1 stay, so two were dropped. They are the
    // oldest, objects 0 and 1, which is why object 2 still has its address.
    EXPECT_EQ(PartPool::parkedCount(), PartPool::MAX_POOL_NUM + 1);
    EXPECT_EQ(PartPool::addressOf(objects[0]->instanceId()), nullptr);
    EXPECT_NE(PartPool::addressOf(objects[2]->instanceId()), nullptr);
    // Dropping a part from the pool does not lower the count yet; the two handles go when the
    // release pass runs in the following frames.
    size_t before = liveHandles();
    frames(3);
    EXPECT_EQ(liveHandles(), before - 2);
    EXPECT_EQ(CharacterSkinSystem::findPartPool(""), nullptr);
}

TEST_F(SkinSystemTest, RemoveReleasesThePartsAndALoadStillInFlightWhenItArrives) {
    size_t before = liveHandles();
    SkinManager::init(9, skeleton(), SkinManager::PartConfig{{"Hair", kHair}}, false);
    ASSERT_TRUE(wearing(9, "Hair"));
    // Fetched before the removal, because find returns null afterwards and the test still has to
    // watch this system's load count.
    auto system = SkinManager::find(9);
    // No frame runs between this and remove, so the body is still loading when the character goes.
    SkinManager::changeSkin(9, "Body", kBody, 1, false);
    SkinManager::remove(9);
    EXPECT_EQ(SkinManager::find(9), nullptr);
    EXPECT_TRUE(system->invalid);
    ASSERT_TRUE(runUntil([&] { return system->loadsInFlight() == 0; }));
    frames(3);
    EXPECT_EQ(system->getSkin("Body"), nullptr);
    // Unlike removeSkin, which parks a part for reuse, removing the character puts neither the
    // worn hair nor the late body into the pool.
    EXPECT_EQ(PartPool::parkedCount(), 0u);
    // Only the skeleton's own handle is left.
    EXPECT_EQ(liveHandles(), before + 1);
}

TEST_F(SkinSystemTest, AnAddressThatDoesNotExistLeavesThePartOnAndNothingBehind) {
    SkinManager::init(10, skeleton(), SkinManager::PartConfig{{"Hair", kHair}}, false);
    ASSERT_TRUE(wearing(10, "Hair"));
    auto hair = SkinManager::getSkin(10, "Hair");
    size_t before = liveHandles();
    SkinManager::changeSkin(10, "Hair", "Assets/Characters/Parts/Missing.prefab", 1, false);
    // Waiting with wearing would prove nothing, as the old hair is still on; loaded returns once
    // the failed load is no longer counted.
    ASSERT_TRUE(loaded(10));
    EXPECT_EQ(SkinManager::getSkin(10, "Hair"), hair);
    EXPECT_EQ(liveHandles(), before);
}

}  // namespace
}  // namespace presentation::testing
