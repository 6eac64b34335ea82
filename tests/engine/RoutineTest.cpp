// Routines: each kind of wait, where they resume in the frame, nesting, stopping,
// owners, and exceptions.
#include <stdexcept>

#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routines.h"
#include "support/EngineTest.h"

using ::testing::ElementsAre;

namespace {

// Runs coroutines on the engine's frame loop and checks when each wait ends and how a routine
// comes to its end: finished, failed or stopped. A routine starts at once, runs to its first unmet
// wait, and then moves on only when a frame runs, so tests set a condition, run a frame and
// compare. Steps are recorded in a journal or a local vector. The small request type below has
// just the isDone() that awaiting needs, with a flag the test flips.
struct FakeRequest {
    bool done = false;
    bool isDone() const { return done; }
};

}  // namespace

class RoutineTest : public EngineTest {
protected:
    // Matches the default frame length, so each frame has exactly one fixed step.
    RoutineTest() { engine::Time::setFixedDeltaTime(1.0 / 30); }
    void note(const std::string& text) { journal->push_back(text); }
    Journal journal = newJournal();
};

TEST_F(RoutineTest, RunsAtOnceThenResumesAfterUpdateBeforeLateUpdate) {
    auto object = engine::GameObject::create("a");
    auto a = object->addComponent<Recorder>(journal, "a");
    journal->clear();
    auto body = [this]() -> engine::Routine {
        note("r.begin");
        co_await engine::nextFrame();
        note("r.frame");
        co_await engine::endOfFrame();
        note("r.end");
    };
    // Starting from inside start shows that the body begins there and then: "r.begin" comes before
    // the first fixed step.
    a->onStart = [&] { a->startRoutine(body()); };
    frame();
    // The update phase of this frame still lies ahead, yet nextFrame() doesn't resume in it; it
    // waits for the following frame.
    EXPECT_THAT(*journal, ElementsAre("a.start", "r.begin", "a.fixed", "a.update", "a.late"));
    journal->clear();
    frame();
    // nextFrame() resumes between update and late update, endOfFrame() after the late update of
    // the same frame.
    EXPECT_THAT(*journal, ElementsAre("a.fixed", "a.update", "r.frame", "a.late", "r.end"));
}

TEST_F(RoutineTest, GameTimeIsScaledRealtimeIsNot) {
    int gameDone = 0, realDone = 0;
    // Lambda captures live in the lambda object: it must outlive the routine.
    auto gameWait = [&]() -> engine::Routine {
        co_await engine::seconds(1.0);
        gameDone = engine::Time::frameCount();
    };
    auto realWait = [&]() -> engine::Routine {
        co_await engine::realtimeSeconds(1.0);
        realDone = engine::Time::frameCount();
    };
    engine::Routines::start(gameWait());
    engine::Routines::start(realWait());
    // Set after both waits have begun, and still it slows the game-time one, which follows the
    // clock as it runs.
    engine::Time::setTimeScale(0.5);
    // 30 frames of 1/30 s are 1 s of real time but 0.5 s of game time, so the scaled wait needs 60
    // frames.
    frames(30);
    EXPECT_EQ(realDone, 30);
    EXPECT_EQ(gameDone, 0);
    frames(30);
    EXPECT_EQ(gameDone, 60);
}

TEST_F(RoutineTest, ConditionsAndRequests) {
    bool flag = false;
    FakeRequest byReference;
    auto byPointer = std::make_shared<FakeRequest>();
    std::vector<std::string> steps;
    auto body = [&]() -> engine::Routine {
        co_await engine::until([&] { return true; });  // already true: no wait
        steps.push_back("no wait");
        co_await engine::until([&] { return flag; });
        steps.push_back("flag");
        // The local object itself is awaited, so the flag set later is seen. It has to outlive the
        // routine.
        co_await byReference;
        steps.push_back("reference");
        co_await byPointer;
        steps.push_back("shared");
        co_await std::shared_ptr<FakeRequest>();  // absent request: done
        steps.push_back("absent");
    };
    auto handle = engine::Routines::start(body());
    // start() has already carried the body past the met condition and up to the first unmet one.
    EXPECT_THAT(steps, ElementsAre("no wait"));
    // The flag is still false, so this frame changes nothing.
    frame();
    flag = true;
    frame();
    EXPECT_THAT(steps, ElementsAre("no wait", "flag"));
    byReference.done = true;
    frame();
    EXPECT_THAT(steps, ElementsAre("no wait", "flag", "reference"));
    // Once this request is done the absent one costs no further frame, so both steps appear after
    // a single frame.
    byPointer->done = true;
    frame();
    EXPECT_THAT(steps, ElementsAre("no wait", "flag", "reference", "shared", "absent"));
    EXPECT_TRUE(handle.finished());
    // A finished routine is no longer counted, though its handle can still be asked.
    EXPECT_EQ(engine::Routines::count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndOuterWaitsForIt) {
    std::vector<std::string> steps;
    // The count is a coroutine parameter and so lives in each routine's own frame. The steps are
    // shared by reference.
    auto inner = [&](int frames) -> engine::Routine {
        steps.push_back("inner begin");
        for (int i = 0; i < frames; ++i) co_await engine::nextFrame();
        steps.push_back("inner end");
    };
    auto outerBody = [&]() -> engine::Routine {
        co_await inner(0);  // finishes without suspending: outer goes straight on
        co_await inner(2);
        steps.push_back("outer end");
    };
    auto outer = engine::Routines::start(outerBody());
    // inner(0) ran from begin to end inside start(), and inner(2) has begun and is waiting.
    EXPECT_THAT(steps, ElementsAre("inner begin", "inner end", "inner begin"));
    frame();
    EXPECT_FALSE(outer.isDone());
    frame();
    // The outer routine goes on in the same frame in which the inner one ends, not a frame later.
    EXPECT_THAT(steps, ElementsAre("inner begin", "inner end", "inner begin", "inner end", "outer end"));
    EXPECT_TRUE(outer.finished());

    // A started routine's handle can be awaited too.
    auto waiterBody = [&]() -> engine::Routine {
        // The child runs on its own from here, unlike a nested routine; awaiting its handle only
        // waits for its end.
        auto child = engine::Routines::start(inner(1));
        co_await child;
        steps.push_back("waiter end");
    };
    auto waiter = engine::Routines::start(waiterBody());
    frame();
    frame();
    EXPECT_EQ(steps.back(), "waiter end");
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineAndReachAwaitingRoutines) {
    auto failing = []() -> engine::Routine {
        co_await engine::nextFrame();
        throw std::runtime_error("inner failed");
    };
    bool caught = false;
    auto catcherBody = [&]() -> engine::Routine {
        try {
            // The inner error is thrown again at this co_await, so an ordinary try block can catch
            // it, and the catcher then counts as finished, not failed.
            co_await failing();
        } catch (const std::runtime_error&) {
            caught = true;
        }
    };
    auto catcher = engine::Routines::start(catcherBody());
    // Nobody awaits this one, so its error ends it as failed and goes to the log.
    auto plain = engine::Routines::start(failing());
    bool otherRan = false;
    auto otherBody = [&]() -> engine::Routine {
        co_await engine::nextFrame();
        otherRan = true;
    };
    // Started last, to show that the failures before it don't keep the remaining routines from
    // running in that frame.
    engine::Routines::start(otherBody());
    frame();
    EXPECT_TRUE(caught);
    EXPECT_TRUE(catcher.finished());
    EXPECT_TRUE(plain.failed());
    EXPECT_TRUE(plain.isDone());
    EXPECT_TRUE(otherRan);
    // Two routines threw, but one error was caught by its awaiting routine, which leaves a single
    // entry.
    EXPECT_THAT(log.texts(engine::LogSeverity::Exception), ElementsAre("inner failed"));
}

TEST_F(RoutineTest, StoppedRoutinesNeverResume) {
    int resumed = 0;
    auto loop = [&]() -> engine::Routine {
        while (true) {
            co_await engine::nextFrame();
            ++resumed;
        }
    };
    auto outside = engine::Routines::start(loop());
    frame();
    // The routine is suspended at this point, so it never gets past its co_await again and the
    // count stays at 1.
    outside.stop();
    frame();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(outside.stopped());
    // Stopped and finished are separate ends; only a body that ran to its end is finished.
    EXPECT_FALSE(outside.finished());

    // Stopping itself from inside takes effect at its next suspension.
    engine::RoutineHandle self;
    int afterStop = 0;
    auto selfBody = [&]() -> engine::Routine {
        co_await engine::nextFrame();
        // The handle is assigned when start() returns. The wait above makes sure this has happened
        // before the body uses it.
        self.stop();
        ++afterStop;
        co_await engine::nextFrame();
        ++afterStop;
    };
    self = engine::Routines::start(selfBody());
    frames(3);
    // The increment after stop() still ran, but the one behind the next co_await didn't.
    EXPECT_EQ(afterStop, 1);
    EXPECT_TRUE(self.isDone());
}

TEST_F(RoutineTest, OwnerDestroyedOrDeactivatedStopsItsRoutines) {
    int ticks = 0;
    auto loop = [&]() -> engine::Routine {
        while (true) {
            co_await engine::nextFrame();
            ++ticks;
        }
    };
    auto object = engine::GameObject::create("owner");
    auto owner = object->addComponent<Marker>();
    auto first = owner->startRoutine(loop());
    frame();
    EXPECT_EQ(ticks, 1);
    object->setActive(false);
    // Deactivation stops the routine at once, with no frame in between.
    EXPECT_TRUE(first.stopped());
    // Starting on an inactive object is refused: the handle is invalid and an error is logged.
    EXPECT_FALSE(owner->startRoutine(loop()).valid());
    EXPECT_TRUE(log.contains("Coroutine couldn't be started because the the game object 'owner' is inactive!"));

    object->setActive(true);
    // Activating the object again doesn't revive the first routine, so only this one adds to the
    // count from now on.
    auto second = owner->startRoutine(loop());
    owner->setEnabled(false);  // a disabled behaviour keeps its routines, as the engine does
    frame();
    EXPECT_EQ(ticks, 2);
    engine::destroy(object);
    frame();  // resumed once more in the frame it is destroyed in, then stopped at its end
    frame();
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(second.stopped());
}

namespace {

// Destroys its own object from within a member routine. The body reaches steps_ through this, so
// the component must stay alive until the body suspends again, even if no one else holds it.
class SelfDestroyer : public engine::Behaviour {
public:
    explicit SelfDestroyer(int* steps) : steps_(steps) {}
    engine::Routine run() {
        co_await engine::nextFrame();
        engine::destroyImmediate(gameObject());
        *steps_ += 1;  // still running on a live object
        co_await engine::nextFrame();
        *steps_ += 100;  // never reached: the owner is gone
    }

private:
    int* steps_;
};

}  // namespace

TEST_F(RoutineTest, MemberRoutineMayDestroyItsOwnObject) {
    int steps = 0;
    // Weak, so it can tell whether the component was really released without keeping it alive
    // itself.
    std::weak_ptr<SelfDestroyer> watch;
    {
        auto object = engine::GameObject::create("self");
        auto component = object->addComponent<SelfDestroyer>(&steps);
        component->startRoutine(component->run());
        watch = component;
    }  // only the scene holds the object now
    frame();
    frame();
    // The value 1 shows that the body went on after the destruction up to its next wait; 101 would
    // mean it had been resumed again.
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(engine::Routines::count(), 0u);
}

TEST_F(RoutineTest, StoppingFreesNestedFramesAndFailingConditionsEndTheRoutine) {
    // Counts how many instances are alive. Held as a local of a coroutine, it shows whether the
    // coroutine's frame still exists.
    struct Tracker {
        int* alive;
        explicit Tracker(int* a) : alive(a) { ++*alive; }
        ~Tracker() { --*alive; }
    };
    int alive = 0;
    auto inner = [&]() -> engine::Routine {
        Tracker t(&alive);
        while (true) co_await engine::nextFrame();
    };
    auto outerBody = [&]() -> engine::Routine {
        Tracker t(&alive);
        co_await inner();
    };
    auto outer = engine::Routines::start(outerBody());
    frame();
    EXPECT_EQ(alive, 2);
    // Stopping the outer routine also destroys the inner one it awaits, and does so during the
    // call: no frame runs before the next check.
    outer.stop();
    EXPECT_EQ(alive, 0);  // both frames destroyed, locals with them

    int checks = 0;
    auto failingBody = [&]() -> engine::Routine {
        co_await engine::until([&] {
            // The first check comes when the wait begins and returns false. The second, made by
            // the frame loop, throws.
            if (++checks == 2) throw std::runtime_error("condition failed");
            return false;
        });
    };
    auto failing = engine::Routines::start(failingBody());
    frames(3);
    // Three frames ran but the count stopped at 2: a failed condition isn't tried again.
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(failing.failed());
    EXPECT_THAT(log.texts(engine::LogSeverity::Exception), ElementsAre("condition failed"));
}
