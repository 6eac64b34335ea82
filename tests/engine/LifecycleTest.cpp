// Lifecycle callbacks: their order, start before the first update, activation and
// enabling, components added during a frame, pause and quit.
#include <stdexcept>

#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/app/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives Recorder components through frames and compares the shared journal with the exact
// callback sequence. Adding a component or changing its state writes entries at once, while start,
// the updates and quit are written only when a frame runs, so each test alternates state changes
// with frame() calls. Many tests clear the journal after setup to leave the awake and enable
// entries out of the comparison. The fixed step equals the default frame length, which gives each
// frame exactly one "fixed" entry.
class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() { engine::Time::setFixedDeltaTime(1.0 / 30); }  // one fixed step per frame
    Journal journal = newJournal();
};

TEST_F(LifecycleTest, FullLifeInOrder) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    // Awake and enable run inside addComponent; start waits for the first frame.
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable"));
    frame();
    frame();
    // Disabling first writes "a.disable" here, and the destruction below must not write it a
    // second time.
    a->setEnabled(false);
    engine::destroyImmediate(object);
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable", "a.start", "a.fixed", "a.update", "a.late", "a.fixed",
                                      "a.update", "a.late", "a.disable", "a.destroy"));
    // The local shared_ptr keeps the component's memory alive, so its destroyed state can still be
    // asked for.
    EXPECT_TRUE(a->isDestroyed());
}

TEST_F(LifecycleTest, CallbacksFollowSceneHierarchyAndComponentOrder) {
    auto first = engine::GameObject::create("first");
    auto child = engine::GameObject::create("child");
    auto second = engine::GameObject::create("second");
    // This puts child between the two roots in the walk: first with its components a and b, then
    // its child's c, then second's d.
    child->transform()->setParent(first->transform());
    // Added out of order on purpose: order is by place, not by creation.
    second->addComponent<Recorder>(journal, "d");
    child->addComponent<Recorder>(journal, "c");
    first->addComponent<Recorder>(journal, "a");
    first->addComponent<Recorder>(journal, "b");
    // Awake and enable were written in the order of creation, which is not what this test
    // compares.
    journal->clear();
    frame();
    // Each phase finishes for all components before the next phase begins.
    EXPECT_THAT(*journal, ElementsAre("a.start", "b.start", "c.start", "d.start", "a.fixed", "b.fixed", "c.fixed",
                                      "d.fixed", "a.update", "b.update", "c.update", "d.update", "a.late", "b.late",
                                      "c.late", "d.late"));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivated) {
    auto parent = engine::GameObject::create("parent");
    auto child = engine::GameObject::create("child");
    child->transform()->setParent(parent->transform());
    // The child stays active by its own flag, but an inactive parent makes it inactive in the
    // hierarchy, so the component added next isn't woken.
    parent->setActive(false);
    auto recorder = child->addComponent<Recorder>(journal, "c");
    frame();
    EXPECT_THAT(*journal, IsEmpty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->setActive(true);
    EXPECT_THAT(*journal, ElementsAre("c.awake", "c.enable"));
    parent->setActive(false);
    parent->setActive(true);
    // Awake happens once in a component's life; later activations bring only the disable and
    // enable pair.
    EXPECT_THAT(*journal, ElementsAre("c.awake", "c.enable", "c.disable", "c.enable"));
    // Destroying a component that never woke calls nothing.
    auto sleeper = engine::GameObject::create("sleeper");
    sleeper->setActive(false);
    auto never = sleeper->addComponent<Recorder>(journal, "never");
    engine::destroyImmediate(sleeper);
    // The four entries are those compared above. An unchanged size shows that the sleeping
    // component wrote neither awake nor destroy.
    EXPECT_EQ(journal->size(), 4u);
    EXPECT_TRUE(never->isDestroyed());
}

TEST_F(LifecycleTest, StartWaitsUntilEnabled) {
    auto object = engine::GameObject::create("a");
    // On an active object addComponent would call awake at once, before the onAwake hook below
    // could be set.
    object->setActive(false);
    auto a = object->addComponent<Recorder>(journal, "a");
    // Disabling itself inside awake suppresses the enable callback that would follow, and start
    // with it.
    a->onAwake = [&] { a->setEnabled(false); };
    a->recordUpdates = false;
    object->setActive(true);
    frame();
    EXPECT_THAT(*journal, ElementsAre("a.awake"));
    // Enabling calls onEnable at once, but start still waits for the next frame's start pass.
    a->setEnabled(true);
    frame();
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable", "a.start"));
    a->setEnabled(false);
    EXPECT_FALSE(a->isActiveAndEnabled());
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable", "a.start", "a.disable"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdate) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    std::shared_ptr<Recorder> b;
    a->onUpdate = [&] {
        // The hook runs in every update, so the check on b keeps it from creating another object
        // each frame. Recorder writes its entry before running the hook, which is why "a.update"
        // precedes "b.awake".
        if (!b) b = engine::GameObject::create("b")->addComponent<Recorder>(journal, "b");
    };
    frame();
    // The new component is awake and enabled within this frame, yet gets no late update from it,
    // as it hasn't started.
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable", "a.start", "a.fixed", "a.update", "b.awake", "b.enable",
                                      "a.late"));
    journal->clear();
    frame();
    // Its start comes ahead of the fixed step, so no update of any kind reaches it unstarted.
    EXPECT_THAT(*journal, ElementsAre("b.start", "a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late"));
}

TEST_F(LifecycleTest, ComponentAddedInStartStartsInTheSamePass) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    a->recordUpdates = false;
    std::shared_ptr<Recorder> b;
    // The start pass picks up components that appear while it runs: b is woken inside a's start
    // and started before the pass ends, without waiting for another frame.
    a->onStart = [&] {
        b = object->addComponent<Recorder>(journal, "b");
        b->recordUpdates = false;
    };
    frame();
    EXPECT_THAT(*journal, ElementsAre("a.awake", "a.enable", "a.start", "b.awake", "b.enable", "b.start"));
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    auto b = object->addComponent<Recorder>(journal, "b");
    // The exception leaves through a's update. The guard is around the single callback, so b's
    // update and both late updates still run.
    a->onUpdate = [] { throw std::runtime_error("update failed"); };
    journal->clear();
    frame();
    EXPECT_THAT(log.texts(engine::LogSeverity::Exception), ElementsAre("update failed"));
    // "a.update" is present although the callback failed, since the entry is written before the
    // hook throws.
    EXPECT_THAT(*journal, ElementsAre("a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update", "a.late",
                                      "b.late"));
}

TEST_F(LifecycleTest, PauseAndQuitReachAwokenComponents) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    auto b = object->addComponent<Recorder>(journal, "b");
    b->setEnabled(false);  // disabled components still hear pause and quit
    auto sleeper = engine::GameObject::create("sleeper");
    sleeper->setActive(false);
    // This component never wakes, so no "z" entry may appear below, neither for pause and quit nor
    // for its destruction.
    sleeper->addComponent<Recorder>(journal, "z");
    journal->clear();

    engine::Player::applicationPause(true);
    engine::Player::applicationPause(false);
    EXPECT_THAT(*journal, ElementsAre("a.pause", "b.pause", "a.resume", "b.resume"));
    journal->clear();

    // Quitting is only requested here. The next frame still runs, which is why "a.start" comes
    // before "a.quit", and the shutdown follows at its end.
    engine::Application::quit();
    // Keeps the fixed, update and late entries of that last frame out of the journal.
    a->recordUpdates = false;
    frame();
    // All quit callbacks come before the first destruction. b was disabled earlier, so it has
    // neither a start nor another disable entry.
    EXPECT_THAT(*journal, ElementsAre("a.start", "a.quit", "b.quit", "a.disable", "a.destroy", "b.destroy"));
    EXPECT_FALSE(engine::Player::isRunning());
    // After the shutdown runFrame does nothing more than report false.
    EXPECT_FALSE(engine::Player::runFrame());
    EXPECT_TRUE(object->isDestroyed());
    EXPECT_TRUE(sleeper->isDestroyed());
}

TEST_F(LifecycleTest, ComponentLookups) {
    auto parent = engine::GameObject::create("parent");
    auto child = engine::GameObject::create("child");
    child->transform()->setParent(parent->transform());
    auto first = parent->addComponent<Recorder>(journal, "first");
    auto second = parent->addComponent<Recorder>(journal, "second");
    auto marker = child->addComponent<Marker>();

    EXPECT_EQ(parent->getComponent<Recorder>(), first);
    EXPECT_EQ(parent->getComponents<Recorder>().size(), 2u);
    // A lookup by base type finds derived components. The Transform isn't a Behaviour, so the
    // count is 2 here but 3 for components() below.
    EXPECT_EQ(parent->getComponents<engine::Behaviour>().size(), 2u);
    EXPECT_EQ(parent->getComponent<engine::Transform>().get(), parent->transform());
    // getComponent looks at its own object only; the marker sits on the child.
    EXPECT_EQ(parent->getComponent<Marker>(), nullptr);
    EXPECT_EQ(parent->getComponentInChildren<Marker>(), marker);
    EXPECT_EQ(marker->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(child->getComponentInParent<Recorder>(), first);
    EXPECT_EQ(parent->components().size(), 3u);
    EXPECT_EQ(marker->gameObject(), child);
    EXPECT_EQ(marker->transform(), child->transform());

    child->setActive(false);
    // Searches through children skip inactive objects unless the argument asks for them.
    EXPECT_EQ(parent->getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(parent->getComponentInChildren<Marker>(true), marker);

    // A component shares its object's name.
    marker->setName("renamed");
    EXPECT_EQ(child->name(), "renamed");
    EXPECT_EQ(child->transform()->name(), "renamed");
}
