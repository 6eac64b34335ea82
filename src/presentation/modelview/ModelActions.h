#pragma once
// A model's actions as content authors them, standing for its animation controller until
// the views are wired to the engine's: the controller's name and its clips with their
// lengths ("clips": "Hero@idle:1;Hero@attack:0.5"). It keeps the state played last, the
// speed and the time mode the views set. Registered as the content type "ModelActions";
// ModelActions::finder() finds it for the views.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "presentation/modelview/ModelAnimation.h"

namespace presentation {

class ModelActions : public engine::Behaviour, public ActionController {
public:
    static constexpr const char* kTypeName = "ModelActions";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override;

    std::string controller;
    // "name:seconds" pairs, ";" between them; false (nothing kept) when one is not.
    bool setClips(const std::string& text);

    bool isAlive() const override { return !isDestroyed(); }
    void setSpeed(float value) override { speed = value; }
    void crossFade(std::string_view state, float) override { current.assign(state); }
    void play(std::string_view state) override { current.assign(state); }
    std::vector<std::pair<std::string, float>> clips() const override { return clips_; }
    std::string controllerName() const override { return controller; }
    void setUnscaledTime(bool on, float value) override {
        unscaledTime = on;
        timeSpeed = value;
    }
    void setApplyRootMotion(bool on) override { applyRootMotion = on; }

    std::string current;
    float speed = 1;
    float timeSpeed = 1;
    bool unscaledTime = false;
    bool applyRootMotion = false;

    static void registerType();
    static ModelAnimation::Finder finder();

private:
    std::vector<std::pair<std::string, float>> clips_;
};

}  // namespace presentation
