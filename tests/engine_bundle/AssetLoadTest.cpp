// Synchronous loads from open bundles: the asset kinds, object templates and the
// component registry, sub-assets, and what unloading keeps or destroys.
#include <gmock/gmock.h>

#include "BundleFixtures.h"
#include "engine/bundle/ComponentTypes.h"
#include "engine/bundle/EntryDecoder.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/bundle/PropertiesComponent.h"
#include "engine/bundle/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using bundle_test::BundleTest;
using testing::ElementsAre;

namespace {

// A component registered by name, so bundles can carry it. It counts its own awakes, which lets a
// test tell a template that stays asleep from an instance that has been woken.
class Spinner final : public Behaviour {
public:
    void setSpeed(float speed) { this->speed = speed; }
    // Copies the data fields but not awakened, so each copy counts from 0. The enabled flag is not
    // carried over here either, yet an instance of a disabled Spinner comes out disabled: that is
    // settled outside this method.
    std::shared_ptr<Component> clone() const override {
        auto copy = std::make_shared<Spinner>();
        copy->speed = speed;
        copy->axis = axis;
        return copy;
    }
    float speed = 0;
    glm::vec3 axis{0};
    int awakened = 0;

protected:
    void awake() override { ++awakened; }
};

class AssetLoadTest : public BundleTest {
protected:
    // The registration goes by name and is not held in the fixture, so the destructor has to take
    // it back. A property is either a setter, whose argument type decides what fits, or a callable
    // that returns whether it took the value; a value that does not fit is skipped with a warning.
    AssetLoadTest() {
        ComponentTypes::define<Spinner>("Spinner")
            .property("speed", &Spinner::setSpeed)
            .property("axis", [](Spinner& spinner, const PropertyValue& value) {
                auto axis = propertyAs<glm::vec3>(value);
                if (axis) spinner.axis = *axis;
                return axis.has_value();
            });
    }
    ~AssetLoadTest() override { ComponentTypes::remove("Spinner"); }

    // Uses EXPECT because ASSERT needs a function returning void. If loading fails the test is
    // marked failed, but the caller still goes on with a null bundle.
    std::shared_ptr<AssetBundle> open(BundleWriter& writer) {
        auto bundle = AssetBundle::loadFromMemory(bundle_test::build(writer));
        EXPECT_TRUE(bundle);
        return bundle;
    }
};

}  // namespace

TEST_F(AssetLoadTest, TextAndDataAssetsCarryTheirContent) {
    BundleWriter writer("content");
    // The length 10 is given because the content holds a zero byte; built from the literal alone,
    // the string would end after 4 bytes.
    writer.addText("Assets/Lua/ui/login.lua.bytes", std::string("\x1bLJ\x02\0chunk", 10));
    writer.addData("Assets/Art/hero.mat", {"Material", {{"shininess", int64_t{3}}, {"shader", std::string("Lit")}}});
    auto bundle = open(writer);

    auto chunk = bundle->loadAsset<TextAsset>("Assets/Lua/ui/login.lua.bytes");
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->name(), "login.lua");
    EXPECT_EQ(chunk->bytes(), std::string_view("\x1bLJ\x02\0chunk", 10));

    auto material = bundle->loadAsset<DataAsset>("Assets/Art/hero.mat");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name(), "hero");
    EXPECT_EQ(material->dataType(), "Material");
    // The stored integer 3 is readable as a float, while text asked for as a bool gives nullopt.
    EXPECT_EQ(material->get<float>("shininess"), 3.0f);
    EXPECT_EQ(material->get<std::string>("shader"), "Lit");
    EXPECT_EQ(material->get<bool>("shader"), std::nullopt);

    EXPECT_EQ(bundle->loadAsset("Assets/Art/hero.mat"), material);  // one object while it lives
    EXPECT_EQ(bundle->loadAsset("Assets/Art/none.mat"), nullptr);
    EXPECT_TRUE(log.lines().empty());  // a missing name is not an error of the bundle
}

TEST_F(AssetLoadTest, TemplatesInstantiateTheirTreeUnderAParent) {
    ObjectTreeRecord tree = bundle_test::knightTree();
    // The false stores the component disabled, which the copy repeats below. The whole number 90
    // goes through the float setter.
    tree.objects[0].components.push_back(
        {"Spinner", false, {{"speed", int64_t{90}}, {"axis", glm::vec3(0, 1, 0)}}});
    BundleWriter writer("prefabs");
    writer.addTemplate("Assets/Prefabs/Knight.prefab", tree);
    auto bundle = open(writer);
    auto knight = bundle->loadAsset<ObjectTemplate>("Assets/Prefabs/Knight.prefab");
    ASSERT_TRUE(knight);
    ASSERT_TRUE(knight->root());
    EXPECT_FALSE(knight->root()->activeInHierarchy());
    EXPECT_EQ(knight->root()->getComponent<Spinner>()->awakened, 0);  // templates never wake

    auto parent = GameObject::create("Stage");
    parent->transform()->setLocalPosition({10, 0, 0});
    auto copy = knight->instantiate(parent->transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Knight(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->layer(), 5);
    auto spinner = copy->getComponent<Spinner>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->speed, 90.0f);
    EXPECT_EQ(spinner->axis, glm::vec3(0, 1, 0));
    EXPECT_FALSE(spinner->enabled());
    // Being disabled does not stop awake, which has run once on the copy while the template's own
    // count stayed at 0.
    EXPECT_EQ(spinner->awakened, 1);
    auto properties = copy->getComponent<PropertiesComponent>();
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->get<int>("hp"), 120);
    EXPECT_EQ(properties->get<std::string>("title"), "Sir");
    EXPECT_EQ(properties->get<Color>("tint"), Color(1, 0, 0, 1));
    Transform* sword = copy->transform()->find("Sword");
    ASSERT_TRUE(sword);
    EXPECT_FALSE(sword->gameObject()->activeSelf());
    // Parent offset 10 plus what the tree itself contributes, (0.5, 1, 0). The lookup through the
    // transform reaches Sword even though it is inactive.
    EXPECT_EQ(sword->position(), glm::vec3(10.5f, 1, 0));

    properties->set("hp", int64_t{1});  // instances are copies
    EXPECT_EQ(knight->root()->getComponent<PropertiesComponent>()->get<int>("hp"), 120);
    EXPECT_EQ(GameObject::find("Knight"), nullptr);
}

TEST_F(AssetLoadTest, UnknownComponentsAndPropertiesAreSkippedWithAWarning) {
    ObjectTreeRecord tree;
    tree.add("Lamp");
    // Four outcomes in one tree: an unknown component, a value of the wrong type, an unknown
    // property, and a valid axis that must still be applied after the two bad ones.
    tree.objects[0].components = {
        {"Light", true, {{"range", 5.0}}},
        {"Spinner", true, {{"speed", std::string("fast")}, {"wobble", true}, {"axis", glm::vec3(1, 0, 0)}}},
    };
    BundleWriter writer("lamps");
    writer.addTemplate("lamp.prefab", tree);
    auto lamp = open(writer)->loadAsset<ObjectTemplate>("lamp.prefab");
    ASSERT_TRUE(lamp);
    EXPECT_THAT(log.texts(LogSeverity::Warning),
                ElementsAre("The component type 'Light' on 'Lamp' is not registered; the component is skipped.",
                            "The property 'speed' of 'Spinner' on 'Lamp' does not take a text value; the value is "
                            "skipped.",
                            "The component 'Spinner' on 'Lamp' has no property 'wobble'; the value is skipped."));
    auto spinner = lamp->root()->getComponent<Spinner>();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->axis, glm::vec3(1, 0, 0));
    EXPECT_EQ(lamp->root()->componentCount(), 2u);  // the transform and the spinner
}

TEST_F(AssetLoadTest, SubAssetsLoadAfterTheirOwner) {
    BundleWriter writer("atlas");
    writer.addData("Assets/UI/icons.png", {"Texture", {{"width", int64_t{64}}}});
    writer.addData("Assets/UI/icons.png/sword", {"Sprite", {}});
    // Added between the two sprites, yet it does not appear among the sub-assets, because
    // membership comes from setOwner, not from position.
    writer.addText("Assets/UI/readme.txt", "not a sprite");
    writer.addData("Assets/UI/icons.png/shield", {"Sprite", {}});
    writer.setOwner("Assets/UI/icons.png/sword", "Assets/UI/icons.png");
    writer.setOwner("Assets/UI/icons.png/shield", "Assets/UI/icons.png");
    auto bundle = open(writer);

    auto all = bundle->loadAssetWithSubAssets("Assets/UI/icons.png");
    // The owner comes first, then its sub-assets in the order they were added.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], bundle->loadAsset("Assets/UI/icons.png"));
    EXPECT_EQ(all[1]->name(), "sword");
    EXPECT_EQ(all[2]->name(), "shield");
    EXPECT_EQ(bundle->loadAssetWithSubAssets("Assets/UI/readme.txt").size(), 1u);
    // A missing name gives an empty list, whereas an asset without sub-assets gives a list of just
    // itself.
    EXPECT_TRUE(bundle->loadAssetWithSubAssets("Assets/UI/none.png").empty());
}

TEST_F(AssetLoadTest, UnloadingKeepsOrDestroysWhatWasLoaded) {
    BundleWriter writer("level");
    writer.addText("a.txt", "alpha");
    writer.addTemplate("k.prefab", bundle_test::knightTree());
    const std::string bytes = bundle_test::build(writer);

    auto kept = AssetBundle::loadFromMemory(bytes);
    auto text = kept->loadAsset<TextAsset>("a.txt");
    // With false the objects already loaded live on with their content, but the bundle can no
    // longer be read, not even for a.txt, which was loaded before.
    kept->unload(false);
    EXPECT_FALSE(text->isDestroyed());
    EXPECT_EQ(text->text(), "alpha");
    auto afterUnload = kept->tryLoadAsset("a.txt");
    EXPECT_EQ(afterUnload.status, AssetLoadStatus::Failed);
    EXPECT_EQ(afterUnload.error, "Bundle 'level': entry 'a.txt' cannot be read: the bundle is unloaded");

    auto bundle = AssetBundle::loadFromMemory(bytes);
    text = bundle->loadAsset<TextAsset>("a.txt");
    auto knight = bundle->loadAsset<ObjectTemplate>("k.prefab");
    // Kept from before the unload, so its destruction can be checked without going through the
    // destroyed template.
    auto templateRoot = knight->root();
    auto instance = knight->instantiate();
    bundle->unload(true);
    EXPECT_TRUE(text->isDestroyed());
    EXPECT_TRUE(text->bytes().empty());
    EXPECT_TRUE(knight->isDestroyed());
    EXPECT_TRUE(templateRoot->isDestroyed());
    EXPECT_EQ(knight->instantiate(), nullptr);
    EXPECT_FALSE(instance->isDestroyed());  // instances belong to their scene
    EXPECT_EQ(GameObject::find("Knight(Clone)"), instance);
}

TEST_F(AssetLoadTest, SingleAssetsAndUnusedOnesCanBeReleasedApart) {
    BundleWriter writer("pool");
    writer.addText("held.txt", "held");
    writer.addText("dropped.txt", "dropped");
    writer.addTemplate("k.prefab", bundle_test::knightTree());
    auto bundle = open(writer);

    auto held = bundle->loadAsset("held.txt");
    // Keeps only the id. A shared pointer stored here would count as a use, and unloadUnusedAssets
    // would then have nothing to release.
    const int droppedId = bundle->loadAsset("dropped.txt")->instanceId();
    auto knight = bundle->loadAsset("k.prefab");
    EXPECT_FALSE(Resources::unloadAsset(knight));
    EXPECT_TRUE(log.contains("UnloadAsset may only be used on individual assets and can not be used on object "
                             "templates ('k')."));
    EXPECT_EQ(Resources::unloadUnusedAssets(), 1u);  // dropped.txt: held by nothing but its bundle
    EXPECT_NE(bundle->loadAsset("dropped.txt")->instanceId(), droppedId);

    ASSERT_TRUE(Resources::unloadAsset(held));
    EXPECT_TRUE(held->isDestroyed());
    auto reloaded = bundle->loadAsset<TextAsset>("held.txt");
    // The old object is still held here, so the new one cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(reloaded, held);
    EXPECT_EQ(reloaded->text(), "held");
}

TEST_F(AssetLoadTest, ScenesAreNotAssets) {
    BundleWriter writer("scenes");
    writer.addScene("Assets/Levels/Town.scene", {});
    auto bundle = open(writer);
    // Null like a missing name, but unlike that case this one is logged, with a hint to the right
    // way in.
    EXPECT_EQ(bundle->loadAsset("Assets/Levels/Town.scene"), nullptr);
    EXPECT_TRUE(log.contains(
        "Bundle 'scenes': entry 'Assets/Levels/Town.scene' is a scene; load it through the scene manager"));
}

TEST_F(AssetLoadTest, AFileThatShrinksUnderAnOpenBundleFailsItsReads) {
    BundleWriter writer("shrinking");
    writer.addText("a.txt", "alpha");
    writer.addText("b.txt", std::string(100, 'b'));
    const std::string path = (dir / "shrinking.bundle").string();
    ASSERT_TRUE(writer.writeFile(path));
    auto bundle = AssetBundle::loadFromFile(path);
    ASSERT_TRUE(bundle);
    // Cuts into b.txt, the entry added last, after the bundle was opened. Its later failure shows
    // that content is read on demand, and a.txt still loading shows that a short read fails one
    // entry, not the whole bundle.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 50);
    EXPECT_EQ(bundle->loadAsset<TextAsset>("a.txt")->text(), "alpha");
    auto result = bundle->tryLoadAsset("b.txt");
    EXPECT_EQ(result.status, AssetLoadStatus::Failed);
    EXPECT_EQ(result.error, "Bundle 'shrinking': entry 'b.txt' cannot be read: the file ended early");
}

TEST(AssetNames, AreTheEntryFileNameWithoutItsLastExtension) {
    // Only the part after the last slash or backslash counts, so the dot in v1.2 is ignored. Then
    // one extension goes, login.lua.bytes leaving login.lua, while a leading dot, as in .hidden,
    // starts a name, not an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Prefabs/Knight.prefab", "Knight"}, {"Assets/Lua/ui/login.lua.bytes", "login.lua"},
        {"plain", "plain"},                         {"Assets/.hidden", ".hidden"},
        {"Assets/v1.2/readme", "readme"},           {"Assets\\Art\\icon.png", "icon"},
    };
    for (const auto& [entry, name] : cases) EXPECT_EQ(assetNameOf(entry), name) << entry;
}
