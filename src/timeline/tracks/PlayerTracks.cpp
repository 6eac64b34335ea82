/*
 * Builds the mixers for four custom track kinds. Each createMixer runs while the graph is being
 * made: it walks the track's clips, copies values from each clip's asset into a behaviour and
 * stores the behaviours in clip order. After that the mixers work from these copies and no longer
 * read the assets. Only the bullet mixer acts per frame, switching its bound object on or off.
 */
#include "timeline/tracks/PlayerTracks.h"

#include "engine/timeline/PlayableDirector.h"

namespace timeline {
namespace {

// A mixer with nothing to do per frame; it keeps its clips' behaviours for the graph's life.
template <class Behaviour>
class ValuesMixer final : public engine::TrackMixer {
public:
    std::vector<Behaviour> behaviours;
    void processFrame(const engine::FrameData&, std::span<const engine::MixerInput>, engine::Object*) override {}
};

// Gives null when the clip has no asset or one of another kind, so callers then keep the
// behaviour's default values.
template <class Clip>
const Clip* clipOf(const engine::TimelineClip& clip) {
    return dynamic_cast<const Clip*>(clip.asset.get());
}

class BulletMixer final : public engine::TrackMixer {
public:
    std::vector<PlayerBulletBehaviour> behaviours;  // one per clip, by index
    void processFrame(const engine::FrameData&, std::span<const engine::MixerInput> inputs,
                      engine::Object* bound) override {
        auto* object = bound ? bound->asGameObject() : nullptr;
        if (!object) return;
        // Clips without weight are skipped. When several have weight, the last one decides, since
        // each setActive overrides the one before; when none has, the object keeps the state it
        // was last given.
        for (size_t i = 0; i < inputs.size() && i < behaviours.size(); ++i)
            if (inputs[i].weight > 0.0f) object->setActive(behaviours[i].m_visible);
    }
};

}  // namespace

std::unique_ptr<engine::TrackMixer> PlayerActionTrack::createMixer(const engine::MixerContext&) {
    auto mixer = std::make_unique<ValuesMixer<PlayerActionBehaviour>>();
    for (const auto& clip : clips) {
        PlayerActionBehaviour behaviour;
        if (auto* action = clipOf<PlayerActionClip>(clip)) {
            behaviour.m_drop_award = action->m_drop_award;
            behaviour.m_second_att_id = action->m_second_att_id;
            behaviour.m_faction = action->m_faction;
            behaviour.m_tid = action->m_tid;
        }
        // Pushed even when the asset did not match, so that a behaviour's index stays equal to its
        // clip's index.
        mixer->behaviours.push_back(behaviour);
    }
    return mixer;
}

std::unique_ptr<engine::TrackMixer> PlayerScriptTrack::createMixer(const engine::MixerContext&) {
    auto mixer = std::make_unique<ValuesMixer<PlayerScriptBechaviour>>();
    for (const auto& clip : clips) {
        PlayerScriptBechaviour behaviour;
        if (auto* script = clipOf<PlayerScriptClip>(clip)) {
            behaviour.m_type = script->m_type;
            behaviour.m_start = script->m_start;
            behaviour.m_id = script->m_id;
            behaviour.m_ai_state = script->m_ai_state;
            behaviour.m_bind_pos = script->m_bind_pos;
        }
        mixer->behaviours.push_back(behaviour);
    }
    return mixer;
}

std::unique_ptr<engine::TrackMixer> PlayerBulletTrack::createMixer(const engine::MixerContext&) {
    auto mixer = std::make_unique<BulletMixer>();
    for (const auto& clip : clips) {
        PlayerBulletBehaviour behaviour;
        if (auto* bullet = clipOf<PlayerBulletClip>(clip)) {
            behaviour.m_visible = bullet->m_visible;
            behaviour.m_start = bullet->m_start;
        }
        // BulletMixer pairs inputs with behaviours by index, so a skipped clip here would shift
        // the visibility of all later clips. A clip with another kind of asset therefore takes a
        // slot too, and hides the object while it has weight, because m_visible defaults to false.
        mixer->behaviours.push_back(behaviour);
    }
    return mixer;
}

std::unique_ptr<engine::TrackMixer> PlayerSkillTrack::createMixer(const engine::MixerContext& context) {
    name = "PSkill_Trace";
    auto mixer = std::make_unique<ValuesMixer<PlayerSkillBehaviour>>();
    for (const auto& clip : clips) {
        PlayerSkillBehaviour behaviour;
        // The exposed name is resolved once, here, through the director of this graph. The
        // behaviour holds the result weakly, so it does not keep the object alive.
        if (auto* skill = clipOf<PlayerSkillClip>(clip)) behaviour.m_bind = context.director.getReferenceValue(skill->m_bind);
        mixer->behaviours.push_back(behaviour);
    }
    return mixer;
}

}  // namespace timeline
