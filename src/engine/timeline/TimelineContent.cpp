/*
 * Turns the JSON text of a timeline into a TimelineAsset and keeps the table of custom track kinds
 * consulted on the way. Loading by address fetches the text, hands it to readTimelineAsset and
 * turns a format fault into a logged error and a null result. Reading fills the asset's animation
 * clips before a Reader builds the tracks, because clips on animation tracks are looked up by name
 * in that list. A custom kind must be defined before a timeline that uses it is read.
 */
#include "engine/timeline/TimelineContent.h"

#include <map>

#include "engine/anim/AnimationContent.h"
#include "engine/anim/ContentText.h"
#include "engine/log/Log.h"
#include "engine/timeline/BuiltInTracks.h"
#include "engine/timeline/TrackTypes.h"

namespace engine {
namespace {

// Built on first use, so define() also works from the static initialisers of other files.
// std::less<> lets find() search by string_view without building a string.
std::map<std::string, TrackType, std::less<>>& registry() {
    static std::map<std::string, TrackType, std::less<>> types;
    return types;
}

class Reader {
public:
    Reader(TimelineAsset& asset, std::vector<std::string>* warnings) : asset_(asset), warnings_(warnings) {}

    // The kind decides which track object is made, then the settings common to all kinds are
    // filled in. Child tracks come back through this method with insideGroup set, where a further
    // "group" is refused.
    std::shared_ptr<TrackAsset> track(const JsonValue& source, bool insideGroup) {
        const JsonValue kindValue = source.member("kind");
        const std::string kind = kindValue.text();
        std::shared_ptr<TrackAsset> track;
        // Stays null for the built-in kinds. Their names are tested first, so a type defined as
        // "audio" would not be reached from here.
        const TrackType* custom = nullptr;
        if (kind == "group") {
            if (insideGroup) kindValue.fail("groups do not nest");
            track = std::make_shared<GroupTrack>();
        } else if (kind == "audio") {
            track = std::make_shared<AudioTrack>();
        } else if (kind == "animation") {
            track = std::make_shared<AnimationTrack>();
        } else if (kind == "cameraRig") {
            track = std::make_shared<CameraRigTrack>();
        } else if ((custom = TrackTypes::find(kind))) {
            track = source.has("fields") ? custom->makeTrack(source.member("fields"))
                                         : custom->makeTrack(emptyObject());
        } else {
            kindValue.fail("unknown track kind \"" + kind + "\"");
        }
        track->name = source.text("name", "");
        track->muted = source.boolean("muted", false);
        if (source.has("clips")) {
            if (track->kind() == TrackKind::Group) source.member("clips").fail("a group has no clips");
            for (const auto& item : source.member("clips").items()) track->clips.push_back(clip(item, *track, custom));
        }
        if (source.has("children")) {
            if (track->kind() != TrackKind::Group) source.member("children").fail("only groups have child tracks");
            for (const auto& item : source.member("children").items()) track->children.push_back(this->track(item, true));
        }
        return track;
    }

private:
    // Reads the timing, then the asset that suits the kind the track object reports. `custom` is
    // used only for tracks reporting Custom and must not be null for those.
    TimelineClip clip(const JsonValue& source, const TrackAsset& track, const TrackType* custom) {
        TimelineClip clip;
        clip.start = source.number("start", 0.0);
        clip.duration = source.number("duration", 1.0);
        if (clip.start < 0) source.member("start").fail("a clip does not start before 0");
        if (clip.duration < 0) source.member("duration").fail("a clip's duration is not negative");
        clip.displayName = source.text("displayName", "");
        switch (track.kind()) {
            case TrackKind::Animation:
                if (source.has("clip")) {
                    auto asset = std::make_shared<AnimationPlayableAsset>();
                    std::string name = source.member("clip").text();
                    // The loop runs on after a match, so among animation clips of the same name
                    // the last one is taken.
                    for (const auto& candidate : asset_.animationClips)
                        if (candidate->name() == name) asset->clip = candidate;
                    // A name that matches nothing is a fault, whereas leaving "clip" out only
                    // leads to the warning at the end.
                    if (!asset->clip) source.member("clip").fail("no animation clip named \"" + name + "\"");
                    clip.asset = asset;
                }
                break;
            case TrackKind::Audio:
                if (source.has("sound")) {
                    auto asset = std::make_shared<AudioPlayableAsset>();
                    asset->sound = source.member("sound").text();
                    clip.asset = asset;
                }
                break;
            case TrackKind::CameraRig:
                if (source.has("virtualCamera")) {
                    auto asset = std::make_shared<CameraShotAsset>();
                    asset->virtualCamera = source.member("virtualCamera").text();
                    clip.asset = asset;
                }
                break;
            case TrackKind::Custom:
                clip.asset = source.has("fields") ? custom->makeClip(source.member("fields")) : custom->makeClip(emptyObject());
                break;
            case TrackKind::Group: break;
        }
        // Also reached when a custom makeClip returns null. Without a warnings list the clip is
        // kept and nothing is reported.
        if (!clip.asset && warnings_) warnings_->push_back(source.path() + ": the clip has no asset");
        return clip;
    }

    JsonValue emptyObject() {
        // Parsed on first need and then kept by the reader for later tracks and clips without
        // "fields".
        if (!empty_) empty_ = JsonContent::parse("{}");
        return JsonValue(empty_->root());
    }

    TimelineAsset& asset_;
    std::vector<std::string>* warnings_;
    std::unique_ptr<JsonContent> empty_;
};

}  // namespace

void TrackTypes::define(std::string kind, TrackType type) { registry()[std::move(kind)] = std::move(type); }

// The pointer leads into the registry itself. Adding other kinds leaves it valid, but defining the
// same kind again replaces the type it points at.
const TrackType* TrackTypes::find(std::string_view kind) {
    auto it = registry().find(kind);
    return it == registry().end() ? nullptr : &it->second;
}

std::shared_ptr<TimelineAsset> readTimelineAsset(std::string_view text, std::string name,
                                                 std::vector<std::string>* warnings) {
    auto document = JsonContent::parse(text);
    JsonValue root = document->root();
    // The empty default makes a missing "type" fail just like a wrong one.
    if (root.text("type", "") != "TimelineAsset") root.fail("\"type\" is not \"TimelineAsset\"");
    auto asset = std::make_shared<TimelineAsset>(std::move(name));
    if (root.has("duration")) {
        asset->fixedDuration = root.member("duration").number();
        if (asset->fixedDuration < 0) root.member("duration").fail("a duration is not negative");
    }
    if (root.has("animationClips"))
        for (const auto& item : root.member("animationClips").items())
            asset->animationClips.push_back(readAnimationClip(item));
    Reader reader(*asset, warnings);
    for (const auto& item : root.member("tracks").items()) asset->tracks.push_back(reader.track(item, false));
    return asset;
}

std::shared_ptr<TimelineAsset> loadTimelineAsset(std::string_view address) {
    const std::string where = "timeline '" + std::string(address) + "'";
    auto text = ContentText::read(address);
    if (!text) {
        Log::error(where + " not loaded: no such asset");
        return nullptr;
    }
    try {
        std::vector<std::string> warnings;
        auto asset = readTimelineAsset(*text, std::string(address), &warnings);
        // Logged only after the whole asset was read: a fault drops the warnings gathered before
        // it.
        for (const auto& warning : warnings) Log::warning(where + ": " + warning);
        return asset;
    } catch (const ContentFormatError& error) {
        Log::error(where + " not loaded: " + error.what());
        return nullptr;
    }
}

}  // namespace engine
