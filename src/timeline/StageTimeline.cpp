/*
 * Takes one timeline object through a cycle of use: init_timeline records child poses and unbound
 * tracks once, BindSkillAttacker puts actors on those tracks, Play and the time calls drive the
 * director, and ResetSkillAttacker undoes the binding so the object can be used again. The record
 * decides which tracks are filled and later cleared, so it has to be made before the first
 * binding. The playback calls do nothing while m_director is unset. A sound count taken during
 * binding is held until the reset.
 */
#include "timeline/StageTimeline.h"

#include <cctype>
#include <limits>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "timeline/SoundAdmission.h"
#include "timeline/StageTimelineHooks.h"
#include "timeline/tracks/PositionTween.h"

namespace timeline {
namespace {

bool live(const engine::Object* object) { return !engine::isNull(object); }

template <class T>
bool startsWith(const std::string& text, const T& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

// Trims blanks at both ends, reads one optional sign, then gathers digits in 64 bits so that the
// range can be tested before narrowing. A number that does not fit throws std::out_of_range, not
// std::invalid_argument.
int32_t parseInt32(std::string_view text) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Catches empty text, blanks alone and a sign with nothing after it.
    if (i == end) throw std::invalid_argument("Input string was not in a correct format.");
    int64_t value = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            throw std::invalid_argument("Input string was not in a correct format.");
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit value from overflowing on long input. The
        // limit is one above the maximum because the sign is not applied yet: the digits of
        // "-2147483648" must pass here.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            throw std::out_of_range("Value was either too large or too small for an Int32.");
    }
    if (negative) value = -value;
    // Stops the one value the loop lets through wrongly for a positive number: "2147483648" throws
    // here, while "-2147483648" is accepted.
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        throw std::out_of_range("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(value);
}

// The static empty string gives the reference something lasting to point at when there is no
// owner.
const std::string& StageTimeline::objectName() const {
    static const std::string none;
    auto owner = gameObject();
    return owner ? owner->name() : none;
}

void StageTimeline::start() {
    auto owner = gameObject();
    if (!owner) return;
    // With no helper assigned, the first child of "tool_root" is taken as the helper; either way
    // it is hidden once the object starts.
    if (tool_boj.expired()) {
        if (auto* root = owner->transform()->find("tool_root"); root && root->childCount() > 0)
            tool_boj = root->child(0)->gameObject();
    }
    if (auto helper = tool_boj.lock(); helper && !helper->isDestroyed()) helper->setActive(false);
}

void StageTimeline::init_timeline() {
    // m_posList doubles as the mark that the setup has run. It is set only once an owner exists,
    // so a call without one can be repeated later, and later calls never overwrite the recorded
    // poses with moved ones.
    if (m_posList) return;
    auto owner = gameObject();
    if (!owner) return;
    m_posList.emplace();
    m_rotList.emplace();
    for (engine::Transform* child : owner->transform()->children()) {
        m_posList->emplace_back(child->gameObject(), child->localPosition());
        m_rotList->emplace_back(child->gameObject(), child->localRotation());
    }
    m_idx_obj.emplace();
    m_director = owner->getComponent<engine::PlayableDirector>();
    if (m_director) {
        if (m_director->playOnAwake) engine::Log::error("未去掉playOnAwake:" + owner->name());
        m_director->playOnAwake = false;
    }
    m_bindingDic.emplace();
    m_scriptList.emplace();
    if (!m_director || !m_director->playableAsset()) return;
    for (engine::TrackAsset* track : m_director->playableAsset()->outputTracks()) {
        auto bound = m_director->getGenericBinding(track);
        // Records the tracks that have no binding yet. BindObject fills only these with actors,
        // and the last loop of ResetSkillAttacker clears them. The binding was read before the
        // camera brain is set below, so an unbound camera track is recorded too.
        if (!bound) m_bindingDic->emplace(track, track);
        if (auto* script = dynamic_cast<PlayerScriptTrack*>(track)) {
            int counter = 0;
            for (auto& clip : track->clips) {
                ClipItemPro item{track, dynamic_cast<PlayerScriptClip*>(clip.asset.get())};
                // The clip index restarts for each track: a track with m_id 3 and two clips gives
                // "3,0" and "3,1". A second track with m_id 3 would produce the same keys; its
                // clips are logged and dropped, and the first ones stay.
                std::string key = std::to_string(script->m_id) + "," + std::to_string(counter++);
                bool present = false;
                for (const auto& entry : *m_scriptList) present = present || entry.first == key;
                if (present) engine::Log::error("timeline轨道id重复:" + owner->name() + "," + key);
                else m_scriptList->emplace_back(std::move(key), item);
            }
        } else if (track->kind() == engine::TrackKind::CameraRig) {
            auto& hooks = StageTimelineHooks::current();
            m_director->setGenericBinding(track, hooks.mainCameraBrain ? hooks.mainCameraBrain() : nullptr);
        } else if (dynamic_cast<PlayerActionTrack*>(track) && bound) {
            // Only the first clip's m_id names the track's object, for SetBindActive to find
            // later. When an id occurs twice, the first track keeps it.
            if (track->clips.empty()) continue;
            auto* action = dynamic_cast<PlayerActionClip*>(track->clips.front().asset.get());
            if (!action) continue;
            auto object = std::dynamic_pointer_cast<engine::GameObject>(bound);
            if (m_idx_obj->count(action->m_id))
                engine::Log::error("轨道id重复:" + owner->name() + "," + std::to_string(action->m_id));
            else
                m_idx_obj->emplace(action->m_id, object);
        }
    }
}

// Binds in two passes: first the tracks, with groups choosing their own actor, then the report of
// script clips to _tb. It can be called again without a reset, but tracks already bound then keep
// their earlier actors, apart from the camera shots.
void StageTimeline::BindSkillAttacker(const std::shared_ptr<engine::GameObject>& _obj,
                                      const std::shared_ptr<engine::GameObject>& vcam, const ScriptClipSink& _tb,
                                      engine::Transform* _target) {
    init_timeline();
    if (!m_director) return;
    const std::string& name = objectName();
    auto& hooks = StageTimelineHooks::current();
    // Decided anew on each call, before the track loop, because BindObject mutes or unmutes audio
    // tracks by it.
    canAudio = hooks.canPlaySound ? hooks.canPlaySound() : true;
    if (canAudio && SoundAdmission::counters().curSound < SoundAdmission::MaxSound) {
        if (SoundAdmission::countOf(name) >= GetSoundLimitNum(name)) canAudio = false;
    }
    if (auto asset = m_director->playableAsset()) {
        for (const auto& track : asset->tracks) {
            if (track->kind() == engine::TrackKind::Group) bindGroup(*track, _obj, vcam, _target);
            else BindObject(*track, _obj, vcam, _target);
        }
    }
    if (!m_scriptList) return;
    // Must follow the track loop: BindObject puts the group's object on script tracks too, so a
    // clip in a "gid12" group reports the object found for 12. A track that is still unbound
    // reports _obj.
    for (const auto& [key, item] : *m_scriptList) {
        std::shared_ptr<engine::Object> object = m_director->getGenericBinding(item.m_at);
        if (!object) object = _obj;
        if (object && _tb) _tb(key, object);
    }
}

// The group's name picks the actor for its children: "gid12" asks the hook for object 12, "lua2"
// takes the second object added with AddLuaBind, and other names use the attacker.
void StageTimeline::bindGroup(engine::TrackAsset& group, const std::shared_ptr<engine::GameObject>& attacker,
                              const std::shared_ptr<engine::GameObject>& vcam, engine::Transform* target) {
    std::shared_ptr<engine::GameObject> object;
    bool marked = false;
    if (startsWith(group.name, "gid")) {
        int32_t gid = parseInt32(std::string_view(group.name).substr(3));
        auto& lookup = StageTimelineHooks::current().objectForGid;
        if (lookup) object = lookup(gid);
    } else if (startsWith(group.name, "lua")) {
        int32_t n = parseInt32(std::string_view(group.name).substr(3));
        if (n >= 1) {
            // Marks the choice as binding even if the list is too short or the object is gone. The
            // children then get no actor, instead of the attacker. "lua0" and negative numbers are
            // not marked and do use the attacker.
            marked = true;
            if (luaBindObj && static_cast<int32_t>(luaBindObj->size()) >= n) object = (*luaBindObj)[n - 1].lock();
        }
    }
    // A "gid" group whose object is not found falls back to the attacker, unlike a marked "lua"
    // group.
    const auto& chosen = marked || live(object.get()) ? object : attacker;
    for (const auto& child : group.children) BindObject(*child, chosen, vcam, target);
}

// The order of the checks matters: audio and position tracks are handled before the test for
// recorded unbound tracks, because they need muting or target data rather than an actor.
void StageTimeline::BindObject(engine::TrackAsset& o, const std::shared_ptr<engine::GameObject>& obj,
                               const std::shared_ptr<engine::GameObject>& vcam, engine::Transform* target) {
    if (o.kind() == engine::TrackKind::Audio) {
        if (canAudio) {
            // One count per timeline, however many audio tracks it has; hasPlayAudio also tells
            // ResetSkillAttacker that there is a count to give back.
            if (!hasPlayAudio) {
                hasPlayAudio = true;
                SoundAdmission::take(objectName());
            }
            m_director->setTrackMuted(&o, false);
        } else {
            m_director->setTrackMuted(&o, true);
        }
        return;
    }
    if (dynamic_cast<PositionTweenTrack*>(&o)) {
        if (target && live(target)) bindTargetPositions(o, *target);
        return;
    }
    // Leaves alone any track that had a binding when init_timeline ran.
    if (!m_bindingDic || !m_bindingDic->count(&o)) return;
    // Camera tracks are let through although bound, since init_timeline has already given them the
    // brain and their shots still need the virtual camera.
    if (m_director->getGenericBinding(&o) && o.kind() != engine::TrackKind::CameraRig) return;
    const bool vcamLive = vcam && live(vcam.get());
    if (o.kind() == engine::TrackKind::Animation) {
        // This track animates the camera object, so its Animator comes from vcam and not from the
        // group's actor.
        if (o.name == "CMvcamTrack") {
            auto animator = vcamLive ? vcam->getComponent<engine::Animator>() : nullptr;
            if (!animator) {
                engine::Log::error("主摄像机没有Animator");
                return;
            }
            m_director->setGenericBinding(&o, animator);
            return;
        }
        if (!obj || !live(obj.get())) return;
        auto animator = obj->getComponent<engine::Animator>();
        if (!animator) return;
        m_director->setGenericBinding(&o, animator);
        // The Animator stays bound even without a controller; only the clip swap is skipped.
        if (!animator->controller()) return;
        if (o.name == "AM_Track") retargetClips(o, *animator);
        return;
    }
    if (o.kind() == engine::TrackKind::CameraRig) {
        if (!vcamLive) return;
        auto& finder = StageTimelineHooks::current().virtualCameraOf;
        auto camera = finder ? finder(*vcam) : nullptr;
        if (!camera) return;
        for (const auto& clip : o.clips) {
            // The track's own binding stays as it is; only shots with this display name get the
            // camera, through the director's reference table.
            if (clip.displayName != "CMvcamTrack") continue;
            if (auto owner = camera->gameObject()) owner->setName("CMvcamTrack");
            if (auto* shot = dynamic_cast<engine::CameraShotAsset*>(clip.asset.get()))
                m_director->setReferenceValue(shot->virtualCamera, camera);
        }
        return;
    }
    if (o.name == "CMvcamTrack") m_director->setGenericBinding(&o, vcam);
    else if (obj) m_director->setGenericBinding(&o, obj);
}

// Works out the end point once, from where this object stands now, so the object has to be placed
// before BindSkillAttacker is called.
void StageTimeline::bindTargetPositions(engine::TrackAsset& track, engine::Transform& target) {
    auto owner = gameObject();
    if (!owner) return;
    for (auto& clip : track.clips) {
        auto* tween = dynamic_cast<PositionTweenClip*>(clip.asset.get());
        if (!tween || !tween->useTargetPos) continue;
        const glm::vec3 p = owner->transform()->position();
        const glm::vec3 t = target.position();
        // Distance on the ground plane only; the height difference does not count against endOff.
        const float d = glm::length(glm::vec2(t.x - p.x, t.z - p.z));
        if (d <= tween->endOff) {
            tween->endLocation = t;
        } else {
            // Stops endOff short of the target, at the target's height. From (0,0,0) to (6,2,8)
            // with endOff 3: the distance is 10, the direction (0.6,0,0.8), and 7 units along it
            // from (0,2,0) give (4.2,2,5.6).
            const glm::vec3 level(p.x, t.y, p.z);
            const glm::vec3 along = t - level;
            const float length = glm::length(along);
            // Avoids dividing by zero when both stand on the same spot, which a negative endOff
            // can bring here.
            const glm::vec3 u = length > 0.00001f ? along / length : glm::vec3(0.0f);
            tween->endLocation = level + u * (d - tween->endOff);
        }
        if (tween->followTarget) tween->follow = target.gameObject();
    }
}

// Swaps each clip for the actor's own clip with the same tag, the text between the first '@' and
// the next one or the end. "hero@attack@1" has the tag "attack" and so takes "wolf@attack". Clips
// without '@' or without a match keep their animation.
void StageTimeline::retargetClips(engine::TrackAsset& track, const engine::Animator& animator) {
    for (auto& clip : track.clips) {
        auto* asset = dynamic_cast<engine::AnimationPlayableAsset*>(clip.asset.get());
        if (!asset) continue;
        const std::string& display = clip.displayName;
        size_t first = display.find('@');
        if (first == std::string::npos) continue;
        size_t second = display.find('@', first + 1);
        std::string_view tag = std::string_view(display).substr(first + 1, second == std::string::npos
                                                                                ? std::string::npos
                                                                                : second - first - 1);
        for (const auto& candidate : animator.animationClips()) {
            const std::string& name = candidate->name();
            size_t at = name.find('@');
            if (at == std::string::npos) continue;
            size_t next = name.find('@', at + 1);
            std::string_view theirs =
                std::string_view(name).substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            if (theirs == tag) {
                // The first match in the Animator's order wins.
                asset->clip = candidate;
                break;
            }
        }
    }
}

// Returns the object to its state before binding: sound count, root pose, child poses, then
// bindings. The count is kept by name, so the object must have the same name here as when it was
// taken.
void StageTimeline::ResetSkillAttacker() {
    if (!m_director) return;
    const std::string& name = objectName();
    if (hasPlayAudio) {
        hasPlayAudio = false;
        SoundAdmission::giveBack(name);
    }
    if (auto owner = gameObject()) {
        // glm takes w first, so this is the identity rotation.
        owner->transform()->setRotation(glm::quat(1, 0, 0, 0));
        owner->transform()->setPosition(glm::vec3(0.0f));
    }
    if (m_posList)
        for (const auto& [child, position] : *m_posList)
            if (auto object = child.lock(); object && !object->isDestroyed()) object->transform()->setLocalPosition(position);
    if (m_rotList)
        for (const auto& [child, rotation] : *m_rotList)
            if (auto object = child.lock(); object && !object->isDestroyed()) object->transform()->setLocalRotation(rotation);
    // Restored before the clearing below. A track that was filled by BindObject and then emptied
    // by UnBind is put back here and cleared again right after; in the other order it would keep
    // its old actor.
    if (m_unbindDic) {
        for (const auto& [track, object] : *m_unbindDic) m_director->setGenericBinding(track, object.lock());
        m_unbindDic->clear();
    }
    if (m_bindingDic)
        for (const auto& entry : *m_bindingDic) m_director->clearGenericBinding(entry.first);
}

// Clears every output track bound to the object itself or to its Animator, since animation tracks
// hold the Animator. With _reset the pairs are remembered, weakly, for ResetSkillAttacker to
// restore.
bool StageTimeline::UnBind(const std::shared_ptr<engine::GameObject>& _game_object, bool _reset) {
    if (!m_director || !m_director->playableAsset()) return false;
    auto animator = _game_object ? _game_object->getComponent<engine::Animator>() : nullptr;
    bool success = false;
    for (engine::TrackAsset* track : m_director->playableAsset()->outputTracks()) {
        auto bound = m_director->getGenericBinding(track);
        if (!bound) continue;
        if (bound == _game_object || (animator && bound == animator)) {
            m_director->clearGenericBinding(track);
            success = true;
            if (_reset) {
                if (!m_unbindDic) m_unbindDic.emplace();
                m_unbindDic->emplace_back(track, bound);
            }
        }
    }
    return success;
}

void StageTimeline::SetBindActive(int32_t id, bool b) {
    if (!m_idx_obj) return;
    auto it = m_idx_obj->find(id);
    if (it == m_idx_obj->end()) return;
    if (auto object = it->second.lock(); object && !object->isDestroyed()) object->setActive(b);
}

int32_t StageTimeline::GetSoundLimitNum(const std::string& name) const {
    // A name containing this text gets 10 whatever sound_max says, even if that is larger.
    return name.find("lianshe") != std::string::npos ? 10 : sound_max;
}

void StageTimeline::Play(float _speed) {
    if (!m_director) return;
    playing = true;
    m_director->play();
    // The speed belongs to the playing graph, so it is set after play() and only on a valid graph.
    // A speed of 0 or less is ignored here, whereas Speed passes it on.
    if (live(m_director.get()) && m_director->graphValid() && _speed > 0) m_director->setRootSpeed(_speed);
}

void StageTimeline::Stop() {
    if (!m_director) return;
    playing = false;
    m_director->stop();
}

void StageTimeline::Pause() {
    if (!m_director) return;
    playing = false;
    m_director->pause();
}

void StageTimeline::Resume() {
    if (!m_director) return;
    if (m_director->state() == engine::PlayState::Paused) m_director->resume();
}

void StageTimeline::Speed(float _speed) {
    if (m_director && m_director->graphValid()) m_director->setRootSpeed(_speed);
}

void StageTimeline::UpdateTime(float _t) {
    if (!m_director) return;
    if (m_director->state() != engine::PlayState::Playing || !m_director->graphValid()) return;
    // Stops the graph from advancing by itself, so the time moves only with these calls; 1500
    // becomes 1.5 seconds.
    m_director->setRootSpeed(0);
    m_director->setTime(_t / 1000.0);
}

// Returns seconds, although UpdateTime takes milliseconds.
float StageTimeline::GetTime() const {
    if (!m_director) return 0;
    if (m_director->state() == engine::PlayState::Playing) return static_cast<float>(m_director->time());
    // Play was called with no Stop or Pause since, yet the director no longer plays, so it counts
    // as finished: a 2 second timeline gives about 2.00001, which a caller can tell from 0 for not
    // started.
    if (playing) return static_cast<float>(m_director->duration() + 0.00001);
    return 0;
}

float StageTimeline::GetDuration() const { return m_director ? static_cast<float>(m_director->duration()) : 0.0f; }

bool StageTimeline::isModeNone() const {
    return m_director && m_director->extrapolationMode == engine::DirectorWrapMode::None;
}

void StageTimeline::AddLuaBind(const std::shared_ptr<engine::GameObject>& obj) {
    if (!luaBindObj) luaBindObj.emplace();
    luaBindObj->push_back(obj);
}

void StageTimeline::ClearLuaBind() {
    if (luaBindObj) luaBindObj->clear();
}

// Copies authored values only. The copy finds its own director, children and helper in
// init_timeline and start, and it begins without a sound count, so it cannot give back the
// original's.
std::shared_ptr<engine::Component> StageTimeline::clone() const {
    auto copy = std::make_shared<StageTimeline>();
    copy->m_gid = m_gid;
    copy->m_saveType = m_saveType;
    copy->version = version;
    copy->ai_tid = ai_tid;
    copy->hide = hide;
    copy->sound_max = sound_max;
    return copy;
}

}  // namespace timeline
