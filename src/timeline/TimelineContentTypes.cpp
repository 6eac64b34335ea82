/*
 * Describes the timeline tracks, clips and components to the engine's type tables, so that content
 * can create them by name. A track entry pairs a function that makes the track with one that
 * builds a clip from its JSON fields, using a default for each absent field. Component entries tie
 * property names to members or to setters, which return false to refuse a value.
 * registerTimelineTypes has to run before such content is read.
 */
#include "timeline/TimelineContentTypes.h"

#include <sstream>

#include "engine/bundle/ComponentTypes.h"
#include "engine/timeline/TrackTypes.h"
#include "timeline/StageTimeline.h"
#include "timeline/TimelineAnim.h"
#include "timeline/tracks/PlayerTracks.h"
#include "timeline/tracks/PositionTween.h"

namespace timeline {
namespace {

using engine::JsonValue;

// The fallback is for an absent field only; a field that is present with other than three items is
// an error.
glm::vec3 vec3Of(const JsonValue& fields, std::string_view name, glm::vec3 fallback) {
    if (!fields.has(name)) return fallback;
    auto value = fields.member(name);
    auto items = value.items();
    if (items.size() != 3) value.fail("expected [x, y, z]");
    return {static_cast<float>(items[0].number()), static_cast<float>(items[1].number()),
            static_cast<float>(items[2].number())};
}

// For tracks that have no fields of their own to read, hence the unused parameter.
template <class Track>
std::shared_ptr<engine::TrackAsset> plainTrack(const JsonValue&) {
    return std::make_shared<Track>();
}

void defineTracks() {
    engine::TrackTypes::define("PlayerActionTrack", {plainTrack<PlayerActionTrack>, [](const JsonValue& f) {
        auto clip = std::make_shared<PlayerActionClip>();
        clip->m_drop_award = f.integer("m_drop_award", 0);
        // StageTimeline files the bound object under the first clip's m_id. Two bound tracks that
        // leave it out both get 0, and the second is logged as a duplicate.
        clip->m_id = f.integer("m_id", 0);
        clip->m_second_att_id = f.integer("m_second_att_id", 0);
        // Enums are stored in content as numbers, so renumbering one changes the meaning of
        // existing content.
        clip->m_faction = static_cast<FACTION>(f.integer("m_faction", 1));
        clip->m_ai_type = static_cast<AI_TYPE>(f.integer("m_ai_type", 1));
        clip->m_tid = f.integer("m_tid", 0);
        clip->m_key = f.text("m_key", "");
        clip->m_gid = f.integer("m_gid", 0);
        clip->no_owner = f.boolean("no_owner", false);
        return clip;
    }});
    engine::TrackTypes::define("PlayerScriptTrack",
                               {[](const JsonValue& f) -> std::shared_ptr<engine::TrackAsset> {
                                    auto track = std::make_shared<PlayerScriptTrack>();
                                    // Forms the first half of the key under which script clips are
                                    // reported, so the ids must differ within a timeline: two
                                    // tracks without one would both produce "0,0".
                                    track->m_id = f.integer("m_id", 0);
                                    track->m_timelineName = f.text("m_timelineName", "");
                                    return track;
                                },
                                [](const JsonValue& f) {
                                    auto clip = std::make_shared<PlayerScriptClip>();
                                    clip->m_type = static_cast<TIMELINE_SCRIPT_TYPE>(f.integer("m_type", 1));
                                    clip->m_ai_state = static_cast<AI_STATE>(f.integer("m_ai_state", -1));
                                    // The order of the items is kept; an absent field leaves the
                                    // list empty.
                                    if (f.has("m_params"))
                                        for (const auto& item : f.member("m_params").items()) clip->m_params.push_back(item.text());
                                    clip->m_delay = f.number("m_delay", 0);
                                    clip->m_id = f.integer("m_id", 0);
                                    clip->m_bind_pos = vec3Of(f, "m_bind_pos", glm::vec3(0.0f));
                                    clip->m_start = f.number("m_start", 0);
                                    return clip;
                                }});
    engine::TrackTypes::define("PlayerBulletTrack", {plainTrack<PlayerBulletTrack>, [](const JsonValue& f) {
        auto clip = std::make_shared<PlayerBulletClip>();
        clip->m_visible = f.boolean("m_visible", false);
        clip->m_start = f.number("m_start", 0);
        clip->m_tid = f.integer("m_tid", 0);
        return clip;
    }});
    engine::TrackTypes::define("PlayerSkillTrack", {plainTrack<PlayerSkillTrack>, [](const JsonValue& f) {
        auto clip = std::make_shared<PlayerSkillClip>();
        clip->m_bind = f.text("m_bind", "");
        clip->m_skill_id = f.integer("m_skill_id", 0);
        clip->m_skill_lv = f.integer("m_skill_lv", 0);
        clip->m_gid = f.integer("m_gid", 0);
        return clip;
    }});
    engine::TrackTypes::define("PositionTweenTrack", {plainTrack<PositionTweenTrack>, [](const JsonValue& f) {
        auto clip = std::make_shared<PositionTweenClip>();
        int32_t space = f.integer("space", 1);
        // Checked before the cast so that TweenSpace holds only 0 or 1. An absent field passes
        // with the default 1, so the member is looked up here only when it exists.
        if (space != 0 && space != 1) f.member("space").fail("space is 0 (world) or 1 (own)");
        clip->space = static_cast<TweenSpace>(space);
        clip->endLocation = vec3Of(f, "endLocation", glm::vec3(0.0f));
        clip->sameY = f.boolean("sameY", true);
        // True by default, so endLocation is replaced on binding whenever a live target is given;
        // the authored point counts when this is false or there is no target.
        clip->useTargetPos = f.boolean("useTargetPos", true);
        clip->followTarget = f.boolean("followTarget", false);
        // With 0 the tween ends at the target itself.
        clip->endOff = static_cast<float>(f.number("endOff", 0));
        clip->LookAt = f.boolean("LookAt", false);
        clip->endReset = f.boolean("endReset", false);
        // Without the field the clip keeps the curve it was constructed with.
        if (f.has("currentCurve")) clip->currentCurve = f.member("currentCurve").curve();
        clip->height = static_cast<float>(f.number("height", 0));
        return clip;
    }});
}

// "a/b;c": paths below the object.
std::vector<std::string> splitPaths(const std::string& text) {
    // Empty pieces are dropped but blanks are kept: "a/b;;c" gives "a/b" and "c", while "a; c"
    // gives "a" and " c".
    std::vector<std::string> paths;
    std::stringstream in(text);
    std::string path;
    while (std::getline(in, path, ';'))
        if (!path.empty()) paths.push_back(path);
    return paths;
}

void defineComponents() {
    // tool_boj is not offered as a property, which is why StageTimeline::start looks for the
    // helper itself.
    engine::ComponentTypes::define<StageTimeline>(StageTimeline::kTypeName)
        .property("m_gid", &StageTimeline::m_gid)
        .property("version", &StageTimeline::version)
        .property("ai_tid", &StageTimeline::ai_tid)
        .property("hide", &StageTimeline::hide)
        .property("sound_max", &StageTimeline::sound_max)
        .property("m_saveType", std::function<bool(StageTimeline&, const engine::PropertyValue&)>(
                                    [](StageTimeline& s, const engine::PropertyValue& v) {
                                        auto value = engine::propertyAs<int32_t>(v);
                                        // Refuses a value of the wrong type or outside 0 to 3
                                        // before the cast, leaving m_saveType unchanged.
                                        if (!value || *value < 0 || *value > 3) return false;
                                        s.m_saveType = static_cast<DataSaveType>(*value);
                                        return true;
                                    }));
    // The property is called "timelines" but fills timelinePaths; the objects are found later, in
    // awake, so the value must be set before that.
    engine::ComponentTypes::define<TimelineAnim>(TimelineAnim::kTypeName)
        .property("timelines", std::function<bool(TimelineAnim&, const engine::PropertyValue&)>(
                                   [](TimelineAnim& a, const engine::PropertyValue& v) {
                                       auto text = engine::propertyAs<std::string>(v);
                                       if (!text) return false;
                                       a.timelinePaths = splitPaths(*text);
                                       return true;
                                   }));
}

}  // namespace

void registerTimelineTypes() {
    defineTracks();
    defineComponents();
}

}  // namespace timeline
