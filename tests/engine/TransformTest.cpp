// Transforms: world and local placement under rotation and scale, re-parenting both
// ways, path lookup, sibling order and euler angles.
#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/scene/Scenes.h"
#include "support/EngineTest.h"

using ::testing::ElementsAre;

namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation (q and -q are the same rotation).
void expectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them. Near 1
    // that curve is flat: 0.9999 is a half angle of about 0.81 degrees, so rotations up to about
    // 1.6 degrees apart still pass.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f);
}

std::vector<std::string> childNames(const engine::Transform& t) {
    std::vector<std::string> names;
    for (auto* child : t.children()) names.push_back(child->name());
    return names;
}

std::vector<std::string> rootNames() {
    std::vector<std::string> names;
    for (const auto& root : engine::Scenes::activeScene().rootGameObjects()) names.push_back(root->name());
    return names;
}

}  // namespace

class TransformTest : public EngineTest {
protected:
    // Gives the parent a placement where each part shows: a child point is doubled, turned so that
    // +x becomes -z and +z becomes +x, then moved 10 along x.
    TransformTest() {
        parent->transform()->setLocalPosition({10, 0, 0});
        parent->transform()->setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        parent->transform()->setLocalScale({2, 2, 2});
    }
    // Members are created in declaration order, parent before item, and the tests on root order
    // rely on it.
    std::shared_ptr<engine::GameObject> parent = engine::GameObject::create("parent");
    std::shared_ptr<engine::GameObject> item = engine::GameObject::create("item");
};

TEST_F(TransformTest, WorldFollowsParentRotationAndScale) {
    // Passing false keeps the local values as they are; the default keeps the world placement
    // instead.
    item->transform()->setParent(parent->transform(), false);
    item->transform()->setLocalPosition({1, 0, 0});
    // (1,0,0) scaled by 2, turned 90 degrees about up, moved by (10,0,0).
    expectNear(item->transform()->position(), {10, 0, -2});
    expectNear(item->transform()->lossyScale(), {2, 2, 2});
    expectSameRotation(item->transform()->rotation(), parent->transform()->rotation());
    // The local forward axis (0,0,1) turned 90 degrees about up becomes (1,0,0); scale plays no
    // part in a direction.
    expectNear(item->transform()->forward(), {1, 0, 0});

    item->transform()->setPosition({10, 4, 0});
    // Undoes the parent in reverse order: (10,4,0) less (10,0,0) is (0,4,0), the turn about up
    // leaves it alone, and halving gives (0,2,0).
    expectNear(item->transform()->localPosition(), {0, 2, 0});
    expectNear(parent->transform()->inverseTransformPoint({10, 0, -2}), {1, 0, 0});
    expectNear(parent->transform()->transformPoint({1, 0, 0}), {10, 0, -2});
}

// A root's lossy scale is its local scale to the bit, however it is turned, so copies of a
// turned, scaled root keep their scale exactly.
TEST_F(TransformTest, RootScaleIsExactUnderRotation) {
    for (const auto& [scale, degrees] : std::vector<std::pair<glm::vec3, glm::vec3>>{
             {{3, 3, 3}, {0, 90, 0}}, {{2, 5, 0.5f}, {30, 45, 60}}}) {
        item->transform()->setLocalScale(scale);
        item->transform()->setLocalRotation(engine::eulerToQuat(degrees));
        // Exact equality, not expectNear: a scale worked back out of a rotated matrix could differ
        // in its last bits.
        EXPECT_EQ(item->transform()->lossyScale(), scale);
        auto copy = engine::instantiate(*item);
        EXPECT_EQ(copy->transform()->localScale(), scale);
    }
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
    const glm::vec3 position{3, 1, -2};
    const glm::quat rotation = engine::eulerToQuat({0, 30, 0});
    item->transform()->setLocalPosition(position);
    item->transform()->setLocalRotation(rotation);
    item->transform()->setLocalScale({4, 4, 4});

    // Under the parent, keeping the world placement.
    ASSERT_TRUE(item->transform()->setParent(parent->transform()));
    expectNear(item->transform()->position(), position);
    expectSameRotation(item->transform()->rotation(), rotation);
    expectNear(item->transform()->lossyScale(), {4, 4, 4});
    // World scale 4 under a parent scaled by 2 needs a local scale of 2.
    expectNear(item->transform()->localScale(), {2, 2, 2});

    // Back to the root, keeping the world placement: local equals world again.
    ASSERT_TRUE(item->transform()->setParent(nullptr));
    expectNear(item->transform()->localPosition(), position);
    expectSameRotation(item->transform()->localRotation(), rotation);
    expectNear(item->transform()->localScale(), {4, 4, 4});

    // Keeping the local values instead moves it in the world.
    ASSERT_TRUE(item->transform()->setParent(parent->transform(), false));
    expectNear(item->transform()->localPosition(), position);
    expectNear(item->transform()->lossyScale(), {8, 8, 8});
    ASSERT_TRUE(item->transform()->setParent(nullptr, false));
    expectNear(item->transform()->position(), position);
}

TEST_F(TransformTest, ReparentingMovesRootsInAndOutOfTheScene) {
    EXPECT_THAT(rootNames(), ElementsAre("parent", "item"));
    item->transform()->setParent(parent->transform());
    EXPECT_THAT(rootNames(), ElementsAre("parent"));
    EXPECT_EQ(item->scene(), engine::Scenes::activeScene());
    EXPECT_EQ(item->transform()->root(), parent->transform());
    EXPECT_TRUE(item->transform()->isChildOf(parent->transform()));
    EXPECT_FALSE(parent->transform()->isChildOf(item->transform()));
    item->transform()->setParent(nullptr);
    EXPECT_THAT(rootNames(), ElementsAre("parent", "item"));
}

TEST_F(TransformTest, CyclesAreRefused) {
    item->transform()->setParent(parent->transform());
    EXPECT_FALSE(parent->transform()->setParent(item->transform()));
    EXPECT_FALSE(parent->transform()->setParent(parent->transform()));
    // A refused call changes nothing: parent stays a root. Being its own parent counts as a cycle
    // too.
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_TRUE(log.contains("Cannot set the parent of 'parent'"));
}

TEST_F(TransformTest, FindByNameAndPath) {
    auto a = engine::GameObject::create("a");
    auto b = engine::GameObject::create("b");
    auto c = engine::GameObject::create("c");
    a->transform()->setParent(parent->transform());
    b->transform()->setParent(a->transform());
    c->transform()->setParent(b->transform());
    b->setActive(false);  // lookups by transform find inactive objects too

    struct Case {
        const char* path;
        engine::GameObject* expected;
    };
    // Each segment must name a direct child of the one before. A doubled, leading or trailing
    // slash makes an empty segment, which matches nothing, and the empty path finds nothing
    // either.
    const Case cases[] = {
        {"a", a.get()}, {"a/b", b.get()}, {"a/b/c", c.get()}, {"b", nullptr},   // b is no direct child
        {"a/x", nullptr}, {"a//b", nullptr}, {"", nullptr},    {"/a", nullptr}, {"a/b/", nullptr},
    };
    for (const auto& test : cases) {
        auto* found = parent->transform()->find(test.path);
        EXPECT_EQ(found ? found->gameObject().get() : nullptr, test.expected) << test.path;
    }

    // GameObject::find sees active objects only.
    EXPECT_EQ(engine::GameObject::find("a"), a);
    EXPECT_EQ(engine::GameObject::find("/parent/a"), a);
    // A leading slash starts the path at a root object, and a sits below parent.
    EXPECT_EQ(engine::GameObject::find("/a"), nullptr);
    // c is active itself but hangs below the inactive b, so it does not count as active until b is
    // switched on again.
    EXPECT_EQ(engine::GameObject::find("c"), nullptr);
    b->setActive(true);
    // Without a leading slash the path may begin below the roots; b is two levels down.
    EXPECT_EQ(engine::GameObject::find("b/c"), c);
}

TEST_F(TransformTest, SiblingOrder) {
    std::vector<std::shared_ptr<engine::GameObject>> kids;
    for (const char* name : {"k0", "k1", "k2", "k3"}) {
        kids.push_back(engine::GameObject::create(name));
        kids.back()->transform()->setParent(parent->transform());
    }
    kids[3]->transform()->setSiblingIndex(0);
    EXPECT_THAT(childNames(*parent->transform()), ElementsAre("k3", "k0", "k1", "k2"));
    kids[3]->transform()->setAsLastSibling();
    // An index past the end is clamped to the last place: from k0, k1, k2, k3 this takes k1 out
    // and puts it after k3.
    kids[1]->transform()->setSiblingIndex(99);
    EXPECT_THAT(childNames(*parent->transform()), ElementsAre("k0", "k2", "k3", "k1"));
    EXPECT_EQ(kids[1]->transform()->siblingIndex(), 3);
    EXPECT_EQ(parent->transform()->child(0), kids[0]->transform());
    // Four children have indexes 0 to 3; a step outside on either side gives null.
    EXPECT_EQ(parent->transform()->child(4), nullptr);
    EXPECT_EQ(parent->transform()->child(-1), nullptr);

    item->transform()->setAsFirstSibling();  // roots have an order too
    EXPECT_THAT(rootNames(), ElementsAre("item", "parent"));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisables) {
    auto journal = newJournal();
    item->addComponent<Recorder>(journal, "i");
    parent->setActive(false);
    item->transform()->setParent(parent->transform());
    item->transform()->setParent(nullptr);
    // Awake runs once, on adding the component. Moving under the inactive parent only disables,
    // and leaving it enables again.
    EXPECT_THAT(*journal, ElementsAre("i.awake", "i.enable", "i.disable", "i.enable"));
}

TEST(EulerAngles, RoundTripInEngineConvention) {
    // Each x lies within 90 degrees of zero, 350 counting as -10. An x beyond that has an equal
    // rotation inside the range, as (100,0,0) equals (80,180,180), so it could not be expected
    // back unchanged.
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 270, 5}, {80, 190, 300}};
    for (const auto& angles : cases) {
        glm::vec3 back = engine::quatToEuler(engine::eulerToQuat(angles));
        expectSameRotation(engine::eulerToQuat(back), engine::eulerToQuat(angles));
        expectNear(back, angles, 1e-2f);
    }
    // z first, then x, then y: the rotated forward axis for (90, 90, 0) points down.
    expectNear(engine::eulerToQuat({90, 90, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // Looking straight up, y and z turn about the same axis, so only their combination is fixed;
    // the result has both at 0. The -90 comes back as 270.
    expectNear(engine::quatToEuler(engine::eulerToQuat({-90, 0, 0})), {270, 0, 0}, 1e-2f);
}
