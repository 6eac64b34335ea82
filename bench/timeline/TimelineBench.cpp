// 100 timelines of 20 tracks each playing at once: the director's evaluation per frame
// against a plain loop that holds the same mixers and bound objects and calls them with
// the same clip inputs directly (the limit). Heap allocations are counted per frame.
// Then BindSkillAttacker + ResetSkillAttacker of a 40-track stage timeline, reused as the
// game reuses it, with the allocations of every round after the first counted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/EngineRuntime.h"
#include "engine/anim/AnimationContent.h"
#include "engine/core/GameObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineContent.h"
#include "input/AllocationCounter.h"
#include "support/RatioReporter.h"
#include "timeline/StageTimeline.h"
#include "timeline/TimelineContentTypes.h"
#include "timeline/TimelineRuntime.h"


namespace {

constexpr int kTimelines = 100;
constexpr double kFrame = 1.0 / 60;

// Tracks of each kind with per-frame work: tweens along a curve (line and arc), bullets
// shown and hidden, animation clips posing an animator.
std::string timelineSource(int tracks) {
    std::string text = R"({"type": "TimelineAsset", "animationClips": [ { "name": "hit", "length": 1 } ], "tracks": [)";
    for (int i = 0; i < tracks; ++i) {
        if (i) text += ",";
        const std::string name = "\"t" + std::to_string(i) + "\"";
        switch (i % 4) {
            case 0:
                text += R"({"kind": "PositionTweenTrack", "name": )" + name + R"(, "clips": [ { "start": 0, "duration": 2,
                    "fields": { "useTargetPos": false, "endLocation": [4, 0, 4], "currentCurve": [[0, 0, 0, 0], [1, 1, 2, 0]] } } ] })";
                break;
            case 1:
                text += R"({"kind": "PositionTweenTrack", "name": )" + name + R"(, "clips": [ { "start": 0.5, "duration": 1.5,
                    "fields": { "space": 0, "height": 2, "endLocation": [2, 0, 8], "currentCurve": [[0, 0], [0.5, 0.7], [1, 1]] } } ] })";
                break;
            case 2:
                text += R"({"kind": "PlayerBulletTrack", "name": )" + name + R"(, "clips": [
                    { "start": 0, "duration": 1, "fields": { "m_visible": true } },
                    { "start": 1, "duration": 1, "fields": { "m_visible": true } } ] })";
                break;
            default:
                text += R"({"kind": "animation", "name": )" + name + R"(, "clips": [ { "start": 0, "duration": 2, "clip": "hit" } ] })";
        }
    }
    return text + "]}";
}

struct World {
    World() {
        timeline::registerTimelineTypes();
        const std::string source = timelineSource(20);
        for (int i = 0; i < kTimelines; ++i) {
            auto root = engine::GameObject::create("skill");
            auto director = root->addComponent<engine::PlayableDirector>();
            director->playOnAwake = false;
            director->extrapolationMode = engine::DirectorWrapMode::Loop;
            director->setPlayableAsset(engine::readTimelineAsset(source, "skill"));
            auto actor = engine::GameObject::create("actor");
            auto animator = actor->addComponent<engine::Animator>();
            for (auto* track : director->playableAsset()->outputTracks()) {
                std::shared_ptr<engine::Object> bound = actor;
                if (track->kind() == engine::TrackKind::Animation) bound = animator;
                director->setGenericBinding(track, bound);
            }
            director->play();
            roots.push_back(root);
            actors.push_back(actor);
            directors.push_back(director);
        }
    }
    engine::EngineRuntime engine;
    timeline::TimelineRuntime timelines;
    std::vector<std::shared_ptr<engine::GameObject>> roots, actors;
    std::vector<std::shared_ptr<engine::PlayableDirector>> directors;
};

// One world for both sides, so that they run over the same objects in the same memory.
World& world() {
    static World* shared = new World;
    return *shared;
}

void DirectorFrames(benchmark::State& state) {
    World& world = ::world();
    for (auto& d : world.directors) d->advance(kFrame);  // first frames: mixers record their start
    long before = static_cast<long>(bench::allocationCount());
    long frames = 0;
    for (auto _ : state) {
        for (auto& d : world.directors) d->advance(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(static_cast<long>(bench::allocationCount()) - before) / static_cast<double>(frames);
}
BENCHMARK(DirectorFrames)->ReportAggregatesOnly(true);

// The same mixers (made by the same tracks), the same bound objects and clip inputs, the
// time kept in a plain double: what any evaluation has to do at least.
void PlainMixerLoop(benchmark::State& state) {
    World& world = ::world();
    struct Slot {
        std::unique_ptr<engine::TrackMixer> mixer;
        std::vector<engine::MixerInput> inputs;
        engine::Object* bound;
    };
    struct Plain {
        std::vector<Slot> slots;
        double time = 0, duration = 0;
    };
    std::vector<Plain> plains;
    for (auto& d : world.directors) {
        Plain plain;
        plain.duration = d->duration();
        for (auto* track : d->playableAsset()->outputTracks()) {
            Slot slot{track->createMixer(engine::MixerContext{*d, *track}), {}, d->getGenericBinding(track).get()};
            for (auto& clip : track->clips) slot.inputs.push_back({&clip, 0, 0});
            plain.slots.push_back(std::move(slot));
        }
        plains.push_back(std::move(plain));
    }
    auto step = [&] {
        for (auto& plain : plains) {
            plain.time += kFrame;
            if (plain.time >= plain.duration) plain.time -= plain.duration;
            const engine::FrameData frame{plain.time, kFrame};
            for (auto& slot : plain.slots) {
                for (auto& input : slot.inputs) {
                    input.weight = plain.time >= input.clip->start && plain.time < input.clip->end() ? 1.0f : 0.0f;
                    double local = plain.time - input.clip->start;
                    input.localTime = local < 0 ? 0 : (local > input.clip->duration ? input.clip->duration : local);
                }
                slot.mixer->processFrame(frame, slot.inputs, slot.bound);
            }
        }
    };
    step();
    for (auto _ : state) step();
}
BENCHMARK(PlainMixerLoop)->ReportAggregatesOnly(true);

// Binding the attacker, a camera, the scripts' sink and a target, then resetting.
void BindAndReset(benchmark::State& state) {
    world();  // the owners of the engine's and the timelines' state
    std::string source = R"({"type": "TimelineAsset", "animationClips": [ { "name": "a@attack" } ], "tracks": [)";
    for (int i = 0; i < 40; ++i) {
        if (i) source += ",";
        const std::string name = "\"t" + std::to_string(i) + "\"";
        switch (i % 5) {
            case 0: source += R"({"kind": "animation", "name": "AM_Track", "clips": [ { "displayName": "x@attack", "clip": "a@attack" } ] })"; break;
            case 1: source += R"({"kind": "audio", "name": )" + name + R"(, "clips": [ { "sound": "s" } ] })"; break;
            case 2: source += R"({"kind": "PositionTweenTrack", "name": )" + name + R"(, "clips": [ { "fields": { "endOff": 1 } } ] })"; break;
            case 3: source += R"({"kind": "PlayerScriptTrack", "name": )" + name + R"(, "fields": { "m_id": )" + std::to_string(i) + R"( }, "clips": [ {}, {} ] })"; break;
            default: source += R"({"kind": "group", "name": "lua1", "children": [ { "kind": "PlayerBulletTrack", "name": )" + name + R"( } ] })";
        }
    }
    source += "]}";
    auto root = engine::GameObject::create("skill");
    auto director = root->addComponent<engine::PlayableDirector>();
    director->playOnAwake = false;
    director->setPlayableAsset(engine::readTimelineAsset(source, "skill"));
    auto stage = root->addComponent<timeline::StageTimeline>();
    auto attacker = engine::GameObject::create("attacker");
    auto animator = attacker->addComponent<engine::Animator>();
    animator->setController(engine::readAnimatorController(
        R"({"type": "AnimatorController", "clips": [ {"name": "hero@attack"} ], "states": [ {"name": "A", "clip": "hero@attack"} ]})", "c"));
    auto helper = engine::GameObject::create("helper");
    stage->AddLuaBind(helper);
    auto target = engine::GameObject::create("target");
    int told = 0;
    timeline::StageTimeline::ScriptClipSink sink = [&told](const std::string&, const std::shared_ptr<engine::Object>&) { ++told; };
    stage->BindSkillAttacker(attacker, nullptr, sink, target->transform());
    stage->ResetSkillAttacker();
    long before = static_cast<long>(bench::allocationCount());
    long rounds = 0;
    for (auto _ : state) {
        stage->BindSkillAttacker(attacker, nullptr, sink, target->transform());
        stage->ResetSkillAttacker();
        ++rounds;
    }
    state.counters["allocs_per_round"] = static_cast<double>(static_cast<long>(bench::allocationCount()) - before) / static_cast<double>(rounds);
    benchmark::DoNotOptimize(told);
}
BENCHMARK(BindAndReset)->Iterations(10000)->ReportAggregatesOnly(true);

}  // namespace

// Ten repetitions of each, interleaved at random, unless the command line says otherwise:
// the machine's noise then falls on both sides alike.
int main(int argc, char** argv) {
    std::string repetitions = "--benchmark_repetitions=10";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], repetitions.data(), interleaving.data()};  // later flags win
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    reporter.addRatio("director / plain mixer loop", "DirectorFrames", "PlainMixerLoop");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
