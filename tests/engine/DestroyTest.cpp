// Destroying objects and components: at once or at the end of the frame, during
// iteration, whole subtrees, and what cannot be destroyed.
#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/app/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scenes.h"
#include "support/EngineTest.h"

using ::testing::ElementsAre;

// Recorder components write their lifecycle calls to a shared journal, and the tests compare its
// exact order after objects or components are destroyed. Most clear the journal or count frames by
// hand, so an extra frame or a changed callback order shows up as a mismatch. The shared pointers
// held by a test outlive the destruction, which lets it inspect the destroyed objects afterwards.
class DestroyTest : public EngineTest {
protected:
    // The fixed step equals the length of a test frame, so each frame runs one fixed pass; the
    // journals below expect a single "fixed" entry per frame.
    DestroyTest() { engine::Time::setFixedDeltaTime(1.0 / 30); }
    Journal journal = newJournal();
};

TEST_F(DestroyTest, WhilePlayingObjectsGoAtTheEndOfTheFrame) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    a->onUpdate = [&] { engine::destroy(object); };
    // Drops the awake and enable entries, which addComponent has already written.
    journal->clear();
    frame();
    // Still updated and late-updated in the frame it was destroyed in.
    EXPECT_THAT(*journal, ElementsAre("a.start", "a.fixed", "a.update", "a.late", "a.disable", "a.destroy"));
    EXPECT_TRUE(object->isDestroyed());
    // The pointer itself is still set; isNull reports the destroyed state of what it points to.
    EXPECT_TRUE(engine::isNull(object));
    EXPECT_EQ(engine::Scenes::activeScene().rootCount(), 0);
}

TEST_F(DestroyTest, WhenNotPlayingObjectsGoAtOnce) {
    engine::Application::setPlaying(false);
    auto object = engine::GameObject::create("a");
    object->addComponent<Recorder>(journal, "a");
    engine::destroy(object);
    EXPECT_TRUE(object->isDestroyed());
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable", "a.disable", "a.destroy"));
}

TEST_F(DestroyTest, ImmediateDestroyDuringUpdateSkipsTheRestOfThePass) {
    auto first = engine::GameObject::create("first");
    auto second = engine::GameObject::create("second");
    auto a = first->addComponent<Recorder>(journal, "a");
    auto b = second->addComponent<Recorder>(journal, "b");
    a->onUpdate = [&] {
        // The second object goes before its own update is reached, so b has neither an update nor
        // a late entry.
        engine::destroyImmediate(second);
        // The newcomer is awake and enabled at once, but gets no start, update or late call in the
        // frame that created it.
        engine::GameObject::create("late comer")->addComponent<Recorder>(journal, "c");
    };
    journal->clear();
    frame();
    EXPECT_THAT(*journal, ElementsAre("a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.disable",
                                      "b.destroy", "c.awake", "c.enable", "a.late"));
}

TEST_F(DestroyTest, ObjectTakesChildrenAndComponentsWithIt) {
    auto parent = engine::GameObject::create("parent");
    auto child = engine::GameObject::create("child");
    child->transform()->setParent(parent->transform());
    auto p = parent->addComponent<Recorder>(journal, "p");
    auto c = child->addComponent<Recorder>(journal, "c");
    journal->clear();

    engine::destroyImmediate(parent);
    // The whole subtree is disabled first, parent before child, and only then destroyed in the
    // same order.
    EXPECT_THAT(*journal, ElementsAre("p.disable", "c.disable", "p.destroy", "c.destroy"));
    for (const engine::Object* o : {static_cast<engine::Object*>(parent.get()), static_cast<engine::Object*>(child.get()),
                                    static_cast<engine::Object*>(p.get()), static_cast<engine::Object*>(c.get())})
        EXPECT_TRUE(o->isDestroyed()) << o->name();
    EXPECT_EQ(child->transform()->parent(), nullptr);
    EXPECT_EQ(p->transform(), nullptr);
    EXPECT_FALSE(child->scene().isValid());
    EXPECT_EQ(engine::GameObject::find("child"), nullptr);
    // A destroyed object takes no new components and answers with null.
    EXPECT_EQ(child->addComponent<Marker>(), nullptr);
}

TEST_F(DestroyTest, ComponentLeavesItsObject) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    // Playing is on, so this only marks the component. It still gets its start and a full frame of
    // updates before it is disabled and destroyed.
    engine::destroy(a);
    EXPECT_EQ(object->getComponent<Recorder>(), a);  // until the end of the frame
    frame();
    EXPECT_EQ(object->getComponent<Recorder>(), nullptr);
    EXPECT_FALSE(object->isDestroyed());
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable", "a.start", "a.fixed", "a.update", "a.late", "a.disable",
                                      "a.destroy"));
}

TEST_F(DestroyTest, TransformCannotBeDestroyedAlone) {
    auto object = engine::GameObject::create("a");
    // The request is refused with a log line and the transform stays usable; it goes only together
    // with its object.
    engine::destroyImmediate(object->transformPtr());
    EXPECT_FALSE(object->transform()->isDestroyed());
    EXPECT_TRUE(log.contains("Can't destroy Transform component of 'a'."));
}

TEST_F(DestroyTest, DelayedDestroyFollowsGameTime) {
    auto object = engine::GameObject::create("a");
    engine::destroy(object, 0.5);
    frames(14);  // 0.467 s
    EXPECT_FALSE(object->isDestroyed());
    // The 15th frame brings the time to 15 / 30 = 0.5 s, and reaching the delay exactly is enough.
    frame();
    EXPECT_TRUE(object->isDestroyed());
}

TEST_F(DestroyTest, DestroyInOnDestroyIsHandledInTheSameFlush) {
    auto first = engine::GameObject::create("first");
    auto second = engine::GameObject::create("second");
    auto a = first->addComponent<Recorder>(journal, "a");
    // This queues the second object while the end-of-frame queue is already being worked through;
    // the single frame below suffices only if entries added meanwhile are handled too.
    a->onDestroyed = [&] { engine::destroy(second); };
    engine::destroy(first);
    frame();
    EXPECT_TRUE(second->isDestroyed());
}

TEST_F(DestroyTest, ChildrenCannotEscapeTheirParentsDestruction) {
    auto parent = engine::GameObject::create("parent");
    auto child = engine::GameObject::create("child");
    child->transform()->setParent(parent->transform());
    auto p = parent->addComponent<Recorder>(journal, "p");
    // Detaching here would make the child a root object and let it survive. The change is refused
    // and logged, so the child goes with its parent and no root is left.
    p->onDestroyed = [&] { child->transform()->setParent(nullptr); };
    engine::destroyImmediate(parent);
    EXPECT_TRUE(child->isDestroyed());
    EXPECT_EQ(engine::Scenes::activeScene().rootCount(), 0);
    EXPECT_TRUE(log.contains("Cannot change the parent of 'child' while it is being destroyed."));
}
