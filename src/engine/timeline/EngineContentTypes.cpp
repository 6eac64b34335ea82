/*
 * Tells the component registry how to fill animators, directors, particle systems and trail
 * renderers from authored property values. Plain fields are bound by member pointer; properties
 * that need a load or a text-to-enum step use a function that returns false when it cannot take
 * the value. Handlers given to anyProperty work from the property's name: the director collects
 * track bindings there, and both effect renderers pass theirs to materialProperty(), which builds
 * up a material one property at a time.
 */
#include "engine/timeline/EngineContentTypes.h"

#include "engine/anim/AnimationContent.h"
#include "engine/anim/Animator.h"
#include "engine/bundle/ComponentTypes.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineContent.h"

namespace engine {
namespace {

// A material from a renderer's properties: "shader" and any colour or float property.
bool materialProperty(EffectRendererBase& renderer, std::string_view name, const PropertyValue& value) {
    // Changes go into a copy, because the current material may be shared with other renderers, and
    // a refused value returns before the renderer is touched. Successive calls add up: after
    // "shader", a colour property copies the material that already holds the shader.
    auto material = renderer.sharedMaterial() ? std::make_shared<EffectMaterial>(*renderer.sharedMaterial())
                                              : std::make_shared<EffectMaterial>();
    if (name == "shader") {
        auto text = propertyAs<std::string>(value);
        if (!text) return false;
        material->shader = *text;
    } else if (auto color = propertyAs<Color>(value)) {
        // Colour is tried before float, and the property's name becomes the material's key
        // unchanged; a value that is neither is refused.
        material->setColor(std::string(name), *color);
    } else if (auto number = propertyAs<float>(value)) {
        material->setFloat(std::string(name), *number);
    } else {
        return false;
    }
    renderer.setSharedMaterial(std::move(material));
    return true;
}

}  // namespace

void registerAnimationAndEffectTypes() {
    ComponentTypes::define<Animator>("Animator")
        .property("speed", &Animator::speed)
        .property("applyRootMotion", &Animator::applyRootMotion)
        .property("controller", std::function<bool(Animator&, const PropertyValue&)>(
                                    [](Animator& animator, const PropertyValue& value) {
                                        auto address = propertyAs<std::string>(value);
                                        if (!address) return false;
                                        // True says that the value was text, not that the loader
                                        // found a controller.
                                        animator.setController(loadAnimatorController(*address));
                                        return true;
                                    }));
    ComponentTypes::define<PlayableDirector>("PlayableDirector")
        .property("playOnAwake", &PlayableDirector::playOnAwake)
        .property("wrapMode", std::function<bool(PlayableDirector&, const PropertyValue&)>(
                                  [](PlayableDirector& director, const PropertyValue& value) {
                                      auto mode = propertyAs<std::string>(value);
                                      if (!mode) return false;
                                      // The match is exact, so "loop" in lower case is refused and
                                      // the mode keeps its earlier value.
                                      if (*mode == "Hold") director.extrapolationMode = DirectorWrapMode::Hold;
                                      else if (*mode == "Loop") director.extrapolationMode = DirectorWrapMode::Loop;
                                      else if (*mode == "None") director.extrapolationMode = DirectorWrapMode::None;
                                      else return false;
                                      return true;
                                  }))
        .property("playableAsset", std::function<bool(PlayableDirector&, const PropertyValue&)>(
                                       [](PlayableDirector& director, const PropertyValue& value) {
                                           auto address = propertyAs<std::string>(value);
                                           if (!address) return false;
                                           // Installing the asset clears resolved bindings but not
                                           // authoredBindings, so this property and the "bind:"
                                           // ones may come in either order.
                                           director.setPlayableAsset(loadTimelineAsset(*address));
                                           return true;
                                       }))
        .type()
        .anyProperty([](Component& c, std::string_view name, const PropertyValue& value) {
            auto path = propertyAs<std::string>(value);
            // Only text values under a name starting with "bind:" are taken; anything else is
            // reported as not handled.
            if (name.rfind("bind:", 0) != 0 || !path) return false;
            // The prefix is five characters long: "bind:Door" with the value "Frame/Panel" stores
            // the pair Door and Frame/Panel. It stays text here, since awake() looks up the track
            // and the object.
            static_cast<PlayableDirector&>(c).authoredBindings.emplace_back(std::string(name.substr(5)), *path);
            return true;
        });
    ComponentTypes::define<ParticleSystem>("ParticleSystem")
        .property("duration", &ParticleSystem::duration)
        .property("looping", &ParticleSystem::looping)
        .property("playOnAwake", &ParticleSystem::playOnAwake)
        .property("startLifetime", &ParticleSystem::startLifetime)
        .property("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .property("stopAction", std::function<bool(ParticleSystem&, const PropertyValue&)>(
                                    [](ParticleSystem& system, const PropertyValue& value) {
                                        auto action = propertyAs<std::string>(value);
                                        if (!action) return false;
                                        // Each of the four names sets its action; other text
                                        // returns false and leaves the field alone.
                                        if (*action == "None") system.stopAction = ParticleStopAction::None;
                                        else if (*action == "Disable") system.stopAction = ParticleStopAction::Disable;
                                        else if (*action == "Destroy") system.stopAction = ParticleStopAction::Destroy;
                                        else if (*action == "Callback") system.stopAction = ParticleStopAction::Callback;
                                        else return false;
                                        return true;
                                    }));
    ComponentTypes::define<ParticleSystemRenderer>("ParticleSystemRenderer")
        .type()
        .anyProperty([](Component& c, std::string_view name, const PropertyValue& value) {
            return materialProperty(static_cast<EffectRendererBase&>(c), name, value);
        });
    ComponentTypes::define<TrailRenderer>("TrailRenderer")
        .property("time", &TrailRenderer::time)
        .property("minVertexDistance", &TrailRenderer::minVertexDistance)
        .type()
        .anyProperty([](Component& c, std::string_view name, const PropertyValue& value) {
            return materialProperty(static_cast<EffectRendererBase&>(c), name, value);
        });
}

}  // namespace engine
