/*
 * Tells the component type registry which gameplay components content can name and which of their
 * values it can set. Every type is defined under its own kTypeName, and ordinary properties pair a
 * string with a pointer to a member. The string is what content has to match, so renaming a field
 * does not call for renaming its property.
 */
#include "presentation/gameplay/GameplayContentTypes.h"

#include "engine/bundle/ComponentTypes.h"
#include "presentation/gameplay/AnimationEvents.h"
#include "presentation/gameplay/AnimatorMove.h"
#include "presentation/gameplay/DotValue.h"
#include "presentation/gameplay/EffectStoreComponent.h"
#include "presentation/gameplay/GidAndAiComponent.h"
#include "presentation/gameplay/ParticleSystemComonent.h"
#include "presentation/gameplay/ParticleSystemComplete.h"
#include "presentation/gameplay/ScreenFade.h"
#include "presentation/gameplay/Trail_offset.h"
#include "presentation/gameplay/bulletCompone.h"

namespace presentation {

void registerGameplayTypes() {
    using engine::ComponentTypes;
    // m_end_pos is not offered to content; it is set by start_move.
    ComponentTypes::define<bulletCompone>(bulletCompone::kTypeName)
        .property("m_speed", &bulletCompone::m_speed)
        .property("m_pause", &bulletCompone::m_pause);
    ComponentTypes::define<AnimatorMove>(AnimatorMove::kTypeName).property("isFightMap", &AnimatorMove::isFightMap);
    ComponentTypes::define<EffectStoreComponent>(EffectStoreComponent::kTypeName);
    ComponentTypes::define<ParticleSystemComonent>(ParticleSystemComonent::kTypeName)
        .property("b", &ParticleSystemComonent::b)
        .property("speed", &ParticleSystemComonent::speed);
    ComponentTypes::define<ParticleSystemComplete>(ParticleSystemComplete::kTypeName);
    // AnimationEvents takes its values through a function instead of fixed names, because several
    // differently numbered or suffixed properties feed the same two lists.
    ComponentTypes::define<AnimationEvents>(AnimationEvents::kTypeName)
        .type()
        .anyProperty([](engine::Component& c, std::string_view name, const engine::PropertyValue& value) {
            auto text = engine::propertyAs<std::string>(value);
            // A value that is not text is refused before either list is touched.
            if (!text) return false;
            auto& events = static_cast<AnimationEvents&>(c);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: "effectEvent2" is accepted and "myeffectEvent" is not. The rest of the
            // name is dropped, so the lists keep the order in which values are handed over.
            if (name.rfind("effectEvent", 0) == 0) events.authoredEffects.push_back(*text);
            else if (name.rfind("soundEvent", 0) == 0) events.authoredSounds.push_back(*text);
            else return false;
            return true;
        });
    ComponentTypes::define<Trail_offset>(Trail_offset::kTypeName).property("offset", &Trail_offset::offset);
    ComponentTypes::define<ScreenFade>(ScreenFade::kTypeName)
        .property("screenFade", &ScreenFade::screenFade)
        .property("fade", &ScreenFade::fade);
    ComponentTypes::define<GidAndAiComponent>(GidAndAiComponent::kTypeName)
        .property("gid", &GidAndAiComponent::gid)
        .property("aiCfg", &GidAndAiComponent::aiCfg);
    ComponentTypes::define<DotValue>(DotValue::kTypeName);
}

}  // namespace presentation
