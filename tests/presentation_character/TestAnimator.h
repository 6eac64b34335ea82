/*
 * Gives model views a controller that plays nothing: requests to change playback only write to
 * public fields, and the clip list is fixed, so a test can drive a view and then read back what
 * was asked. install() ties it in, registering the type under its content name and pointing
 * ModelAnimation's lookup at it.
 */
#pragma once
// An animation controller for the model view tests, placed by content as "TestAnimator":
// clips "Hero@idle" (1 s), "Hero@attack" (0.5 s) and "Pose" (no tag), and a record of what
// the views asked of it.
#include <string>
#include <vector>

#include "engine/bundle/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "presentation/modelview/ModelAnimation.h"

namespace presentation::testing {

class TestAnimator : public engine::Behaviour, public ActionController {
public:
    const char* typeName() const override { return "TestAnimator"; }
    // Makes a fresh animator with default fields; the calls recorded so far are not carried over.
    std::shared_ptr<engine::Component> clone() const override { return std::make_shared<TestAnimator>(); }

    bool isAlive() const override { return !isDestroyed(); }
    void setSpeed(float value) override { speed = value; }
    // Shares the played list with play(), so requests stay in call order; fade keeps the last
    // cross-fade's duration through later play() calls.
    void crossFade(std::string_view state, float duration) override {
        played.emplace_back(state);
        fade = duration;
    }
    void play(std::string_view state) override { played.emplace_back(state); }
    std::vector<std::pair<std::string, float>> clips() const override {
        return {{"Pose", 2.0f}, {"Hero@idle", 1.0f}, {"Hero@attack@v2", 0.5f}};
    }
    std::string controllerName() const override { return "Hero"; }
    void setUnscaledTime(bool on, float value) override {
        unscaled = on;
        timeSpeed = value;
    }
    void setApplyRootMotion(bool on) override { rootMotion = on; }

    float speed = 0, fade = 0, timeSpeed = 0;
    bool unscaled = false, rootMotion = false;
    std::vector<std::string> played;

    static void install() {
        engine::ComponentTypes::define<TestAnimator>("TestAnimator");
        ModelAnimation::setFinder([](engine::GameObject& object, bool inChildren) -> std::shared_ptr<ActionController> {
            if (inChildren) return object.getComponentInChildren<TestAnimator>();
            return object.getComponent<TestAnimator>();
        });
    }
};

}  // namespace presentation::testing
