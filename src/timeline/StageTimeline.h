#pragma once
// The controller on the root of a timeline object: binds the actors the scripts hand over
// to the director's tracks (by track kinds, track names and group names), limits how many
// timelines play sound at once, tells the scripts which object plays each script clip,
// and on reset puts the object back into its authored pose for reuse. Every public
// operation is the scripts'; the host never calls them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/timeline/PlayableDirector.h"
#include "timeline/TimelineEnums.h"
#include "timeline/tracks/PlayerTracks.h"

namespace timeline {

struct ClipItemPro {
    engine::TrackAsset* m_at = nullptr;  // the script track that holds the clip
    PlayerScriptClip* m_clip = nullptr;
};

class StageTimeline final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "StageTimeline";
    const char* typeName() const override { return kTypeName; }

    // Receives ("<track id>,<clip index>", the object that plays the clip) per script clip:
    // the scripts' "set_bind_obj" with their table.
    using ScriptClipSink = std::function<void(const std::string& key, const std::shared_ptr<engine::Object>& object)>;

    // Authored.
    int32_t m_gid = 0;
    DataSaveType m_saveType = DataSaveType::No;
    int32_t version = 0;
    int32_t ai_tid = 0;
    bool hide = false;
    int32_t sound_max = 5;
    std::weak_ptr<engine::GameObject> tool_boj;

    // Run time.
    std::shared_ptr<engine::PlayableDirector> m_director;
    std::optional<std::map<engine::TrackAsset*, engine::TrackAsset*>> m_bindingDic;
    std::optional<std::vector<std::pair<std::string, ClipItemPro>>> m_scriptList;  // in insertion order
    std::optional<std::vector<std::pair<std::weak_ptr<engine::GameObject>, glm::vec3>>> m_posList;
    std::optional<std::vector<std::pair<std::weak_ptr<engine::GameObject>, glm::quat>>> m_rotList;
    std::optional<std::map<int32_t, std::weak_ptr<engine::GameObject>>> m_idx_obj;
    bool playing = false;
    std::optional<std::vector<std::weak_ptr<engine::GameObject>>> luaBindObj;
    bool hasPlayAudio = false;
    bool canAudio = false;
    std::optional<std::vector<std::pair<engine::TrackAsset*, std::weak_ptr<engine::Object>>>> m_unbindDic;

    void init_timeline();
    void Play(float _speed);
    void Stop();
    void Pause();
    void Resume();
    void Speed(float _speed);
    void UpdateTime(float _t);  // milliseconds
    float GetTime() const;
    float GetDuration() const;
    bool isModeNone() const;
    void AddLuaBind(const std::shared_ptr<engine::GameObject>& obj);
    void ClearLuaBind();
    // Throws std::invalid_argument for a "gid"/"lua" group whose rest is not an integer.
    void BindSkillAttacker(const std::shared_ptr<engine::GameObject>& _obj, const std::shared_ptr<engine::GameObject>& vcam,
                           const ScriptClipSink& _tb, engine::Transform* _target);
    void ResetSkillAttacker();
    bool UnBind(const std::shared_ptr<engine::GameObject>& _game_object, bool _reset);
    void SetBindActive(int32_t id, bool b);
    int32_t GetSoundLimitNum(const std::string& name) const;

    std::shared_ptr<engine::Component> clone() const override;

protected:
    void start() override;

private:
    void BindObject(engine::TrackAsset& o, const std::shared_ptr<engine::GameObject>& obj,
                    const std::shared_ptr<engine::GameObject>& vcam, engine::Transform* target);
    void bindTargetPositions(engine::TrackAsset& track, engine::Transform& target);
    void retargetClips(engine::TrackAsset& track, const engine::Animator& animator);
    void bindGroup(engine::TrackAsset& group, const std::shared_ptr<engine::GameObject>& attacker,
                   const std::shared_ptr<engine::GameObject>& vcam, engine::Transform* target);
    const std::string& objectName() const;
};

// int.Parse's rules: surrounding blanks and a sign allowed; anything else throws
// std::invalid_argument ("Input string was not in a correct format.").
int32_t parseInt32(std::string_view text);

}  // namespace timeline
