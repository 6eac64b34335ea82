/*
 * Plays a small timeline through a director and checks what reaches its outputs. The fixture
 * registers a custom track kind and a sound player, then reads the timeline from JSON; the kind
 * must be known before the reading, as an unknown one is an error. From play() on, the director
 * owns a graph that asks each track for a mixer, and each frame moves the time and lets the mixers
 * process their clips. The recording mixer and the sound player write down what they receive, and
 * the tests compare these records with the expected times.
 */
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/timeline/BuiltInTracks.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineContent.h"
#include "engine/timeline/TimelineOutputs.h"
#include "engine/timeline/TrackTypes.h"
#include "support/EngineTest.h"

namespace {

using engine::DirectorWrapMode;
using engine::PlayState;

// A custom kind that records what its mixer saw.
struct Seen {
    // One entry for each clip with weight in each processed frame, plus "destroyed" when a graph
    // ends. The order of entries is the order of calls.
    std::vector<std::string> calls;
};
// The director creates the mixers through the track, which knows nothing of the fixture, so they
// reach the current record through this pointer. The fixture's constructor sets it before a graph
// can exist.
Seen* seen = nullptr;

class RecordingClip final : public engine::ClipAsset {
public:
    // Filled from the clip's "fields" in the JSON. It names the clip in the record.
    std::string tag;
};
class RecordingMixer final : public engine::TrackMixer {
public:
    // Clips outside their time range arrive with weight 0 and are skipped. An entry reads
    // tag@time:object, with "-" when nothing is bound; the time is cut to four characters, so 0.5
    // becomes "0.50". The cast relies on the track's clips all coming from the "Recording"
    // definition.
    void processFrame(const engine::FrameData& frame, std::span<const engine::MixerInput> inputs,
                      engine::Object* bound) override {
        for (const auto& input : inputs)
            if (input.weight > 0)
                seen->calls.push_back(static_cast<const RecordingClip*>(input.clip->asset.get())->tag + "@" +
                                      std::to_string(frame.time).substr(0, 4) + ":" + (bound ? bound->name() : "-"));
    }
    void onGraphDestroy(engine::Object*) override { seen->calls.push_back("destroyed"); }
};
class RecordingTrack final : public engine::TrackAsset {
public:
    // Custom is the kind for tracks that the engine does not build in; the name under which the
    // JSON finds it comes from TrackTypes::define().
    RecordingTrack() : TrackAsset(engine::TrackKind::Custom) {}
    const char* typeName() const override { return "RecordingTrack"; }
    std::unique_ptr<engine::TrackMixer> createMixer(const engine::MixerContext&) override {
        return std::make_unique<RecordingMixer>();
    }
};

constexpr const char* kTimeline = R"({
  "type": "TimelineAsset",
  "animationClips": [ { "name": "hit", "length": 1 } ],
  "tracks": [
    { "kind": "group", "name": "gid7", "children": [
        { "kind": "Recording", "name": "rec", "clips": [ { "start": 0.5, "duration": 0.5, "fields": { "tag": "a" } } ] } ] },
    { "kind": "animation", "name": "AM_Track", "clips": [ { "start": 0, "duration": 1, "displayName": "x@hit", "clip": "hit" } ] },
    { "kind": "audio", "name": "sfx", "muted": true, "clips": [ { "start": 0, "duration": 1, "sound": "boom" } ] },
    { "kind": "audio", "name": "sfx2", "clips": [ { "start": 0.2, "duration": 1.8, "sound": "bang" } ] }
  ] })";

class DirectorTest : public EngineTest {
protected:
    DirectorTest() {
        seen = &record;
        // The first function makes the track and the second makes a clip's asset from its fields.
        // The definition is made again for each test under the same name.
        engine::TrackTypes::define("Recording", {[](const engine::JsonValue&) { return std::make_shared<RecordingTrack>(); },
                                                 [](const engine::JsonValue& fields) {
                                                     auto clip = std::make_shared<RecordingClip>();
                                                     clip->tag = fields.text("tag", "");
                                                     return clip;
                                                 }});
        // The player is global and captures this fixture, so the destructor replaces it with an
        // empty one; otherwise it would be left pointing at a destroyed test.
        engine::TimelineOutputs::setSoundPlayer([this](engine::Object*, const std::string& s) { sounds.push_back(s); });
        object = engine::GameObject::create("skill");
        director = object->addComponent<engine::PlayableDirector>();
        // Switched off so that a test decides when the graph is created, and can check the state
        // before play().
        director->playOnAwake = false;
        director->setPlayableAsset(engine::readTimelineAsset(kTimeline, "skill"));
    }
    ~DirectorTest() override { engine::TimelineOutputs::setSoundPlayer({}); }

    Seen record;
    std::vector<std::string> sounds;
    std::shared_ptr<engine::GameObject> object;
    std::shared_ptr<engine::PlayableDirector> director;
};

TEST_F(DirectorTest, OutputsNameTheirTracksAndDurationIsTheLastClipEnd) {
    // The group itself is no output, but its child is, and comes first in file order. The muted
    // track still counts, which makes four.
    auto outputs = director->playableAsset()->outputTracks();
    ASSERT_EQ(outputs.size(), 4u);
    EXPECT_EQ(outputs[0]->name, "rec");
    EXPECT_EQ(outputs[1]->kind(), engine::TrackKind::Animation);
    EXPECT_DOUBLE_EQ(director->duration(), 2.0);
}

TEST_F(DirectorTest, EvaluatesEachFrameWithTheBoundObjectAndSkipsMutedTracks) {
    auto target = engine::GameObject::create("target");
    director->setGenericBinding(director->playableAsset()->outputTracks()[0], target);
    EXPECT_FALSE(director->graphValid());
    director->play();
    EXPECT_TRUE(director->graphValid());
    EXPECT_EQ(director->state(), PlayState::Playing);
    frames(3, 0.25);  // 0.25, 0.5, 0.75
    // The clip's start belongs to the clip: at exactly 0.50 it already has weight. The frame at
    // 0.25 leaves no entry.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"a@0.50:target", "a@0.75:target"}));
    // The sound starts at 0.2, so the first frame passes it. It is played once, not again in each
    // frame its clip covers.
    EXPECT_EQ(sounds, std::vector<std::string>{"bang"});  // the muted track never plays
    director->stop();
    EXPECT_EQ(record.calls.back(), "destroyed");
    EXPECT_FALSE(director->graphValid());
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
}

TEST_F(DirectorTest, WrapModesAtTheEnd) {
    struct Case {
        DirectorWrapMode mode;
        double time;
        PlayState state;
    } cases[] = {{DirectorWrapMode::Hold, 2.0, PlayState::Playing},
                 {DirectorWrapMode::Loop, 0.5, PlayState::Playing},
                 {DirectorWrapMode::None, 0.0, PlayState::Paused}};
    for (const auto& c : cases) {
        // Ends the graph of the case before, so that each mode starts from time 0. In the first
        // round nothing has played yet, and stop() has to accept that.
        director->stop();
        director->extrapolationMode = c.mode;
        director->play();
        director->advance(2.5);
        EXPECT_DOUBLE_EQ(director->time(), c.time) << static_cast<int>(c.mode);
        EXPECT_EQ(director->state(), c.state);
        EXPECT_EQ(director->graphValid(), c.mode != DirectorWrapMode::None);
    }
}

TEST_F(DirectorTest, RootSpeedPauseAndTimeByHand) {
    director->setRootSpeed(3);  // no graph: ignored
    director->play();
    // The speed belongs to the graph: the value given before play() is lost, and a new graph
    // starts at 1. At speed 2 a frame of 0.25 then moves the time by 0.5.
    EXPECT_DOUBLE_EQ(director->rootSpeed(), 1);
    director->setRootSpeed(2);
    frame(0.25);
    EXPECT_DOUBLE_EQ(director->time(), 0.5);
    director->pause();
    frame(0.25);
    EXPECT_DOUBLE_EQ(director->time(), 0.5);
    director->resume();
    // At speed 0 the director still plays but adds nothing, so the time set by hand survives the
    // frame unchanged.
    director->setRootSpeed(0);
    director->setTime(1.25);
    frame(0.25);
    EXPECT_DOUBLE_EQ(director->time(), 1.25);
}

TEST_F(DirectorTest, DestroyedBindingsCountAsNone) {
    auto track = director->playableAsset()->outputTracks()[0];
    auto target = engine::GameObject::create("target");
    director->setGenericBinding(track, target);
    EXPECT_EQ(director->getGenericBinding(track), target);
    // The local handle still keeps the object in memory, so the binding must look at whether the
    // object was destroyed, not at whether its pointer is still valid.
    engine::destroyImmediate(target);
    EXPECT_EQ(director->getGenericBinding(track), nullptr);
    director->setReferenceValue("cam", object);
    EXPECT_EQ(director->getReferenceValue("cam"), object);
    EXPECT_EQ(director->getReferenceValue("other"), nullptr);
}

// Faults in the structure stop the reading with an exception that names the place. A clip without
// an asset only adds a warning, and the timeline is still returned.
TEST(TimelineContentTest, DamagedTimelinesFailWithThePlaceAndClipsWithoutAssetsAreReported) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"type": "TimelineAsset", "tracks": [ {"kind": "laser"} ]})", "tracks[0].kind: unknown track kind \"laser\""},
        {R"({"type": "TimelineAsset", "tracks": [ {"kind": "audio", "clips": [{"start": "x"}]} ]})",
         "tracks[0].clips[0].start: expected a number"},
        {R"({"type": "TimelineAsset", "tracks": [ {"kind": "animation", "clips": [{"clip": "nope"}]} ]})",
         "no animation clip named \"nope\""},
        {R"({"type": "TimelineAsset"})", "\"tracks\" is missing"},
        {R"({"type": "TimelineAsset", "tracks": [)", "line 1"},
    };
    for (const auto& c : cases) {
        try {
            engine::readTimelineAsset(c.text, "t");
            ADD_FAILURE() << c.text;
        } catch (const engine::ContentFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
    // The list of warnings is optional, and the calls above leave it out.
    std::vector<std::string> warnings;
    auto asset = engine::readTimelineAsset(R"({"type": "TimelineAsset", "tracks": [ {"kind": "audio", "clips": [{}]} ]})",
                                           "t", &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "tracks[0].clips[0]: the clip has no asset");
}

}  // namespace
