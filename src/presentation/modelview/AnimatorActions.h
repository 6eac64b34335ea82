#pragma once
// The engine's animation controller as the model views use it: speed, cross-fades (their
// duration a fraction of the new state's length), plays, clips and the controller asset's
// name. The engine's controller has no unscaled update mode yet: the wanted time mode is
// kept (unscaledTime) for when it has; the speed given with it is applied.
#include <memory>

#include "engine/anim/Animator.h"
#include "presentation/modelview/ModelAnimation.h"

namespace presentation {

class AnimatorActions final : public ActionController {
public:
    explicit AnimatorActions(const std::shared_ptr<engine::Animator>& animator) : animator_(animator) {}

    bool isAlive() const override;
    void setSpeed(float speed) override;
    void crossFade(std::string_view state, float duration) override;
    void play(std::string_view state) override;
    std::vector<std::pair<std::string, float>> clips() const override;
    std::string controllerName() const override;
    void setUnscaledTime(bool unscaled, float speed) override;
    void setApplyRootMotion(bool on) override;

    bool unscaledTime = false;

    // Finds the authored ModelActions first, else the engine's animation controller.
    static ModelAnimation::Finder finder();

private:
    std::shared_ptr<engine::Animator> live() const;
    std::weak_ptr<engine::Animator> animator_;
};

}  // namespace presentation
