/*
 * Builds the objects the timeline tests share and keeps hook changes from leaking between tests:
 * the constructor registers the timeline runtime and content types and copies the current hooks,
 * which the destructor writes back. A test calls make() for a timeline, track() to reach one of
 * its tracks by name, and actor() for something to bind.
 */
#pragma once
// A timeline object made as content makes it: a root with a director playing a timeline
// read from its source, a StageTimeline, and children in an authored pose.
#include <memory>
#include <string>

#include "engine/anim/AnimationContent.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineContent.h"
#include "support/EngineTest.h"
#include "timeline/StageTimeline.h"
#include "timeline/StageTimelineHooks.h"
#include "timeline/TimelineContentTypes.h"
#include "timeline/TimelineRuntime.h"

class TimelineFixture : public EngineTest {
protected:
    TimelineFixture() {
        runtimes.add<timeline::TimelineRuntime>();
        timeline::registerTimelineTypes();
        savedHooks = timeline::StageTimelineHooks::current();
    }
    ~TimelineFixture() override { timeline::StageTimelineHooks::current() = savedHooks; }

    struct Made {
        std::shared_ptr<engine::GameObject> root;
        std::shared_ptr<engine::PlayableDirector> director;
        std::shared_ptr<timeline::StageTimeline> stage;
    };

    // The director has its timeline before the StageTimeline is added. playOnAwake is off, so a
    // test starts play itself.
    Made make(const std::string& name, const std::string& source) {
        Made made;
        made.root = engine::GameObject::create(name);
        made.director = made.root->addComponent<engine::PlayableDirector>();
        made.director->playOnAwake = false;
        made.director->setPlayableAsset(engine::readTimelineAsset(source, name));
        made.stage = made.root->addComponent<timeline::StageTimeline>();
        return made;
    }

    // Gives the first match, tracks inside groups included, or null when no track has the name.
    engine::TrackAsset* track(const Made& made, const std::string& name) {
        for (auto* t : made.director->playableAsset()->outputTracks())
            if (t->name == name) return t;
        return nullptr;
    }

    // The clip names carry the tags "attack" and "hit" that AM_Track clips are matched by. Without
    // an Animator the object serves the cases where animation tracks stay unbound.
    std::shared_ptr<engine::GameObject> actor(const std::string& name, bool withAnimator = true) {
        auto object = engine::GameObject::create(name);
        if (withAnimator) {
            auto animator = object->addComponent<engine::Animator>();
            animator->setController(engine::readAnimatorController(R"({"type": "AnimatorController",
                "clips": [ {"name": "hero@attack"}, {"name": "hero@hit@2"} ],
                "states": [ {"name": "Idle", "clip": "hero@attack"} ]})", name));
        }
        return object;
    }

    timeline::StageTimelineHooks savedHooks;
};
