// Layers, copies of objects, detached templates, searches by type, and the
// single-instance component flow the host builds on these.
#include <gmock/gmock.h>

#include <optional>

#include "Recorder.h"
#include "engine/EngineRuntime.h"
#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/scene/Scenes.h"
#include "support/EngineTest.h"

using ::testing::ElementsAre;

namespace {

// Checks how objects are named, layered, copied, found and kept across scenes. Two helper
// behaviours make the effects visible: one stores a value to be copied and counts its children on
// waking, the other keeps a single registered instance of itself. The copy test builds a detached
// tree, instantiates it in three ways and compares world and local positions. The other tests
// cover layers, searches over several scenes and the removal of duplicates.
class Speed : public engine::Behaviour {
public:
    explicit Speed(float value) : value(value) {}
    // Only the value is passed on. The copy's child count starts again at -1, and its enabled
    // state, which the copy test finds carried over, isn't set here.
    std::shared_ptr<engine::Component> clone() const override { return std::make_shared<Speed>(value); }
    float value;
    // Stays at -1 until awake runs, which tells a component that never woke from one that woke
    // without children (0).
    int awakeChildren = -1;

protected:
    void awake() override { awakeChildren = transform()->childCount(); }
};

// Registers the first instance; a later one destroys itself, as the host's managers do.
class Manager : public engine::Behaviour {
public:
    // Weak, so that being registered doesn't keep an instance alive; once the instance is gone,
    // the next one to wake can register.
    static std::weak_ptr<Manager> registered;
    const char* typeName() const override { return "Manager"; }

protected:
    void awake() override {
        engine::dontDestroyOnLoad(*this);
        // A duplicate asks for the destruction of itself alone, not of its object. During play
        // that takes effect at the end of the frame, so it outlives this call.
        if (registered.expired())
            registered = std::static_pointer_cast<Manager>(shared_from_this());
        else
            engine::destroy(shared_from_this());
    }
};
std::weak_ptr<Manager> Manager::registered;

}  // namespace

class ObjectsTest : public EngineTest {
protected:
    // The registration is static and would otherwise carry over from one test to the next.
    ~ObjectsTest() override { Manager::registered.reset(); }
};

TEST(Layers, NamesAndIndices) {
    // A bare runtime in an optional, instead of the fixture, lets the test end one owner and start
    // another.
    std::optional<engine::EngineRuntime> engine(std::in_place);
    struct Case {
        int layer;
        const char* name;
    };
    for (const Case& c : {Case{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}}) {
        EXPECT_EQ(engine::Layers::layerToName(c.layer), c.name);
        EXPECT_EQ(engine::Layers::nameToLayer(c.name), c.layer);
    }
    // Layer 3 is in range but has no name, the others are out of range; the answer is an empty
    // string for both.
    for (int bad : {-1, 3, 32, 1000}) EXPECT_EQ(engine::Layers::layerToName(bad), "") << bad;
    EXPECT_EQ(engine::Layers::nameToLayer("Nope"), -1);
    EXPECT_EQ(engine::Layers::nameToLayer(""), -1);  // unnamed layers are not found by ""

    EXPECT_TRUE(engine::Layers::setLayerName(8, "Role"));
    // Built-in names can't be replaced, and 32 is past the last layer, 31.
    EXPECT_FALSE(engine::Layers::setLayerName(5, "Mine"));
    EXPECT_FALSE(engine::Layers::setLayerName(32, "Out"));
    EXPECT_EQ(engine::Layers::nameToLayer("Role"), 8);
    // An unknown name adds no bit: "Role" gives 256 and "UI" gives 32, so the mask is 288.
    EXPECT_EQ(engine::Layers::getMask({"Role", "UI", "Nope"}), (1 << 8) | (1 << 5));
    engine.reset();
    engine.emplace();  // a new owner starts from the built-in names
    EXPECT_EQ(engine::Layers::nameToLayer("Role"), -1);
}

TEST_F(ObjectsTest, ObjectLayerRange) {
    auto object = engine::GameObject::create("x");
    EXPECT_TRUE(object->setLayer(31));
    // A refused layer leaves the old one in place, as the final check shows.
    EXPECT_FALSE(object->setLayer(32));
    EXPECT_FALSE(object->setLayer(-1));
    EXPECT_EQ(object->layer(), 31);
}

TEST_F(ObjectsTest, InstantiateCopiesTheTreeAndWakesItWhole) {
    auto templateRoot = engine::GameObject::createDetached("Hero");
    auto weapon = engine::GameObject::createDetached("Weapon");
    weapon->transform()->setParent(templateRoot->transform());
    weapon->transform()->setLocalPosition({0, 1, 0});
    weapon->setLayer(8);
    auto speed = templateRoot->addComponent<Speed>(4.0f);
    templateRoot->addComponent<Marker>();  // cannot clone itself: left out
    speed->setEnabled(false);

    // A detached template is never woken nor found.
    EXPECT_EQ(speed->awakeChildren, -1);
    EXPECT_EQ(engine::GameObject::find("Hero"), nullptr);
    EXPECT_EQ(engine::findObjectOfType<Speed>(true), nullptr);
    // Detached objects belong to no scene, so the active one has no roots yet.
    EXPECT_EQ(engine::Scenes::activeScene().rootCount(), 0);

    auto parent = engine::GameObject::create("stage");
    // The offset separates local from world placement: the copied weapon sits at local (0, 1, 0)
    // under this parent, so at (10, 1, 0) in the world.
    parent->transform()->setLocalPosition({10, 0, 0});
    // Without the third argument the copy keeps the template's local placement under its new
    // parent.
    auto copy = engine::instantiate(*templateRoot, parent->transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Hero(Clone)");
    auto copiedSpeed = copy->getComponent<Speed>();
    ASSERT_TRUE(copiedSpeed);
    EXPECT_NE(copiedSpeed, speed);
    EXPECT_FLOAT_EQ(copiedSpeed->value, 4.0f);
    EXPECT_FALSE(copiedSpeed->enabled());
    EXPECT_EQ(copiedSpeed->awakeChildren, 1);  // awake saw the whole copy
    EXPECT_EQ(copy->getComponent<Marker>(), nullptr);
    auto* copiedWeapon = copy->transform()->find("Weapon");
    ASSERT_TRUE(copiedWeapon);
    EXPECT_EQ(copiedWeapon->gameObject()->layer(), 8);
    EXPECT_EQ(copiedWeapon->position(), glm::vec3(10, 1, 0));
    EXPECT_EQ(engine::findObjectOfType<Speed>(), copiedSpeed);
    EXPECT_EQ(templateRoot->transform()->childCount(), 1);  // the template is untouched

    auto rootCopy = engine::instantiate(*copiedWeapon->gameObject());  // world placement kept
    EXPECT_EQ(rootCopy->transform()->parent(), nullptr);
    EXPECT_EQ(rootCopy->transform()->position(), glm::vec3(10, 1, 0));
    EXPECT_EQ(rootCopy->scene(), engine::Scenes::activeScene());

    // With true the world position is kept and the local one derived from it: (10, 1, 0) less the
    // parent's (10, 0, 0) gives (0, 1, 0).
    auto kept = engine::instantiate(*copiedWeapon->gameObject(), parent->transform(), true);
    EXPECT_EQ(kept->transform()->position(), glm::vec3(10, 1, 0));
    EXPECT_EQ(kept->transform()->localPosition(), glm::vec3(0, 1, 0));

    engine::destroyImmediate(copy);
    // The shared_ptr still holds the destroyed object, so the reference is valid, and copying it
    // yields null.
    EXPECT_EQ(engine::instantiate(*copy), nullptr);
}

TEST_F(ObjectsTest, FindObjectsOfTypeAcrossScenes) {
    auto first = engine::GameObject::create("first");
    auto a = first->addComponent<Marker>();
    // Objects created from here on land in the new scene, while first stays behind in the old one.
    engine::Scenes::setActiveScene(engine::Scenes::createScene("Other"));
    auto second = engine::GameObject::create("second");
    auto b = second->addComponent<Marker>();
    auto third = engine::GameObject::create("third");
    auto c = third->addComponent<Marker>();
    engine::dontDestroyOnLoad(*first);  // the persistent scene is searched last
    third->setActive(false);
    // a was created first but comes last, because its object moved to the persistent scene. c is
    // left out as long as inactive objects aren't asked for.
    EXPECT_THAT(engine::findObjectsOfType<Marker>(), ElementsAre(b, a));
    EXPECT_THAT(engine::findObjectsOfType<Marker>(true), ElementsAre(b, c, a));
    EXPECT_EQ(engine::findObjectOfType<Marker>(), b);
}

TEST_F(ObjectsTest, SingleInstanceComponentSurvivesAndDuplicatesGo) {
    auto first = engine::GameObject::create("Manager");
    auto kept = first->addComponent<Manager>();
    auto second = engine::GameObject::create("Manager");
    auto duplicate = second->addComponent<Manager>();
    EXPECT_FALSE(duplicate->isDestroyed());  // playing: at the end of the frame
    frame();
    EXPECT_TRUE(duplicate->isDestroyed());
    EXPECT_FALSE(second->isDestroyed());  // only the component goes
    EXPECT_EQ(Manager::registered.lock(), kept);

    auto forest = std::make_shared<engine::MemorySceneLoader>();
    forest->add("Forest.scene", nullptr, 0);
    engine::Scenes::addLoader(forest);
    // Loading replaces the current scene. The first object stays because its component moved it to
    // the persistent scene while waking.
    engine::Scenes::loadScene("Forest");
    EXPECT_FALSE(first->isDestroyed());
    EXPECT_EQ(engine::findObjectOfType<Manager>(), kept);
}
