#pragma once
// What the model views ask of a model's animation controller: speed, cross-fades and plays
// by state name, the clips with their lengths, its controller asset's name, scaled or
// unscaled time, root motion. The views reach controllers through a finder, which the
// composition sets to the engine's animation controller; a model without one skips every
// animation step. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
}

namespace presentation {

class ActionController {
public:
    virtual ~ActionController() = default;
    virtual bool isAlive() const = 0;
    virtual void setSpeed(float speed) = 0;
    // `duration` is a fraction of the new state's length.
    virtual void crossFade(std::string_view state, float duration) = 0;
    virtual void play(std::string_view state) = 0;
    // Each clip's name and length in seconds, in the controller's order.
    virtual std::vector<std::pair<std::string, float>> clips() const = 0;
    // "" without a controller asset.
    virtual std::string controllerName() const = 0;
    // Unscaled real time at `speed`, or scaled game time at speed 1.
    virtual void setUnscaledTime(bool unscaled, float speed) = 0;
    virtual void setApplyRootMotion(bool on) = 0;
};

class ModelAnimation {
public:
    // The controller on the object itself (`inChildren`: the first active one of its
    // subtree), or none.
    using Finder = std::function<std::shared_ptr<ActionController>(engine::GameObject& object, bool inChildren)>;

    static void setFinder(Finder finder);
    static std::shared_ptr<ActionController> find(engine::GameObject& object, bool inChildren);
};

}  // namespace presentation
