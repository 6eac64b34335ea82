#pragma once
// Four custom track kinds that carry authored values into the graph for the scripts: the
// player action, script, bullet and skill tracks. Of their values the host reads only the
// track and clip ids (StageTimeline) and the bullet clips' visibility (the bullet mixer).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TrackMixer.h"
#include "timeline/TimelineEnums.h"

namespace timeline {

// Player action.
class PlayerActionClip final : public engine::ClipAsset {
public:
    int32_t m_drop_award = 0;
    int32_t m_id = 0;
    int32_t m_second_att_id = 0;
    FACTION m_faction = FACTION::ATTACKER;
    AI_TYPE m_ai_type = AI_TYPE::MONSTER;
    int32_t m_tid = 0;
    std::string m_key;
    int32_t m_gid = 0;
    bool no_owner = false;
};

struct PlayerActionBehaviour {
    std::weak_ptr<engine::GameObject> m_bind;
    int32_t m_id = 0;
    int32_t m_second_att_id = 0;
    FACTION m_faction = FACTION::ATTACKER;
    AI_TYPE m_ai_type = AI_TYPE::MONSTER;
    int32_t m_tid = 0;
    std::string m_key;
    int32_t m_drop_award = 0;
};

class PlayerActionTrack : public engine::TrackAsset {
public:
    PlayerActionTrack() : TrackAsset(engine::TrackKind::Custom) {}
    const char* typeName() const override { return "PlayerActionTrack"; }
    std::unique_ptr<engine::TrackMixer> createMixer(const engine::MixerContext& context) override;
};

// Player script.
class PlayerScriptClip final : public engine::ClipAsset {
public:
    TIMELINE_SCRIPT_TYPE m_type = TIMELINE_SCRIPT_TYPE::CREAT_MONSTER;
    AI_STATE m_ai_state = AI_STATE::NOSET;
    std::vector<std::string> m_params;
    double m_delay = 0;
    int32_t m_id = 0;
    glm::vec3 m_bind_pos{0.0f};
    double m_start = 0;
};

struct PlayerScriptBechaviour {
    TIMELINE_SCRIPT_TYPE m_type = TIMELINE_SCRIPT_TYPE::CREAT_MONSTER;
    double m_start = 0;
    int32_t m_id = 0;
    AI_STATE m_ai_state = AI_STATE::NOSET;
    glm::vec3 m_bind_pos{0.0f};
    std::vector<std::string> m_params;  // nothing fills these
    std::weak_ptr<engine::GameObject> m_bind;
    double m_delay = 0;
    std::string timelineName;
    int32_t caDataId = 0;
};

class PlayerScriptTrack final : public engine::TrackAsset {
public:
    PlayerScriptTrack() : TrackAsset(engine::TrackKind::Custom) {}
    const char* typeName() const override { return "PlayerScriptTrack"; }
    int32_t m_id = 0;
    std::string m_timelineName;
    std::unique_ptr<engine::TrackMixer> createMixer(const engine::MixerContext& context) override;
};

// Player bullet: the bound object is shown or hidden as its clips say.
class PlayerBulletClip final : public engine::ClipAsset {
public:
    bool m_visible = false;
    double m_start = 0;
    int32_t m_tid = 0;
};

struct PlayerBulletBehaviour {
    bool m_visible = false;
    double m_start = 0;
};

class PlayerBulletTrack final : public engine::TrackAsset {
public:
    PlayerBulletTrack() : TrackAsset(engine::TrackKind::Custom) {}
    const char* typeName() const override { return "PlayerBulletTrack"; }
    std::unique_ptr<engine::TrackMixer> createMixer(const engine::MixerContext& context) override;
};

// Player skill: its clips name an object through the director's exposed references.
class PlayerSkillClip final : public engine::ClipAsset {
public:
    std::string m_bind;  // the exposed name
    int32_t m_skill_id = 0;
    int32_t m_skill_lv = 0;
    int32_t m_gid = 0;
};

struct PlayerSkillBehaviour {
    std::weak_ptr<engine::Object> m_bind;
};

class PlayerSkillTrack final : public PlayerActionTrack {
public:
    const char* typeName() const override { return "PlayerSkillTrack"; }
    // Renames the track "PSkill_Trace".
    std::unique_ptr<engine::TrackMixer> createMixer(const engine::MixerContext& context) override;
};

}  // namespace timeline
