/*
 * Plays a timeline by driving a graph of mixers. play(), resume() or evaluate() builds the graph
 * when there is none; update() then calls advance(), which moves the time, applies the wrap mode
 * and lets evaluateFrame() set the clips' weights and local times before each mixer runs. Bindings
 * and references are held weakly, so the director does not keep those objects alive, and destroyed
 * ones read as null. The graph points into the asset's tracks and clips, so it has to go before
 * the asset is replaced.
 */
#include "engine/timeline/PlayableDirector.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::setPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
    // The graph goes first: destroyGraph() still looks up bindings for the mixers' last call, and
    // its outputs point into the old asset. Both maps are keyed by track address, so entries for
    // the old tracks must not outlive them.
    destroyGraph();
    bindings_.clear();
    muted_.clear();
    asset_ = std::move(asset);
    state_ = PlayState::Paused;
    time_ = 0;
}

std::shared_ptr<Object> PlayableDirector::getGenericBinding(const TrackAsset* track) const {
    auto it = bindings_.find(track);
    if (it == bindings_.end()) return nullptr;
    auto object = it->second.lock();
    return isNull(object.get()) ? nullptr : object;
}

// Cleared entries stay (empty): a timeline bound and reset over and over reuses them.
void PlayableDirector::setGenericBinding(const TrackAsset* track, const std::shared_ptr<Object>& object) {
    if (!track) return;
    auto it = bindings_.find(track);
    if (it != bindings_.end()) it->second = object;
    else if (object) bindings_.emplace(track, object);
    if (!graph_) return;
    // A live graph caches the bound object, so it is updated here too and the next evaluated frame
    // sees the change.
    for (auto& output : graph_->outputs)
        if (output.track == track) {
            output.bound = object;
            output.boundRaw = object.get();
        }
}

void PlayableDirector::setReferenceValue(const std::string& name, const std::shared_ptr<Object>& object) {
    auto it = references_.find(name);
    if (it != references_.end()) it->second = object;
    else if (object) references_.emplace(name, object);
}

std::shared_ptr<Object> PlayableDirector::getReferenceValue(std::string_view name) const {
    auto it = references_.find(name);
    if (it == references_.end()) return nullptr;
    auto object = it->second.lock();
    return isNull(object.get()) ? nullptr : object;
}

void PlayableDirector::buildGraph() {
    graph_ = std::make_unique<Graph>();
    if (!asset_) return;
    for (TrackAsset* track : asset_->outputTracks()) {
        if (isTrackMuted(track)) continue;
        Output output{track, nullptr, {}, {}, {}, nullptr};
        // A clip behaviour that refuses its values is reported; the rest of the graph plays.
        Log::guarded([&] { output.mixer = track->createMixer(MixerContext{*this, *track}); },
                     "unknown exception while a timeline graph was built");
        if (!output.mixer) continue;
        output.inputs.resize(track->clips.size());
        for (size_t i = 0; i < track->clips.size(); ++i) {
            const TimelineClip& clip = track->clips[i];
            // The pointer requires the track's clip list to stay unchanged while the graph lives;
            // the times are copied, so later edits to them show only in a new graph.
            output.inputs[i].clip = &clip;
            output.spans.push_back({clip.start, clip.end(), clip.duration});
        }
        if (auto bound = getGenericBinding(track)) {
            output.bound = bound;
            output.boundRaw = bound.get();
        }
        graph_->outputs.push_back(std::move(output));
    }
}

void PlayableDirector::destroyGraph() {
    if (!graph_) return;
    // Moving the graph out first means a mixer that calls stop() from onGraphDestroy() finds no
    // graph and cannot start a second teardown.
    auto graph = std::move(graph_);
    for (auto& output : graph->outputs) {
        auto bound = getGenericBinding(output.track);
        output.mixer->onGraphDestroy(bound.get());
    }
}

void PlayableDirector::play() {
    if (!graph_) buildGraph();
    state_ = PlayState::Playing;
}

void PlayableDirector::stop() {
    destroyGraph();
    state_ = PlayState::Paused;
    time_ = 0;
}

void PlayableDirector::pause() { state_ = PlayState::Paused; }

void PlayableDirector::resume() {
    if (!graph_) buildGraph();
    state_ = PlayState::Playing;
}

void PlayableDirector::setRootSpeed(double speed) {
    if (graph_) graph_->speed = speed;
}

void PlayableDirector::evaluate() {
    if (!graph_) buildGraph();
    evaluateFrame(0.0);
}

void PlayableDirector::update() { advance(Time::deltaTime()); }

void PlayableDirector::advance(double seconds) {
    if (state_ != PlayState::Playing || !graph_) return;
    const double delta = seconds * graph_->speed;
    const double end = duration();
    time_ += delta;
    if (time_ >= end) {
        // Loop keeps the overshoot: 3.9 s plus 0.3 s on a 4 s timeline continues at 0.2 s. An
        // empty timeline uses 0, as fmod by zero gives NaN.
        switch (extrapolationMode) {
            case DirectorWrapMode::Hold: time_ = end; break;
            case DirectorWrapMode::Loop: time_ = end > 0 ? std::fmod(time_, end) : 0.0; break;
            case DirectorWrapMode::None:
                time_ = end;
                // The end is evaluated once before stop() tears the graph down and resets the
                // time.
                evaluateFrame(delta);
                stop();
                return;
        }
    }
    evaluateFrame(delta);
}

void PlayableDirector::evaluateFrame(double deltaTime) {
    if (!graph_) return;
    const FrameData frame{time_, deltaTime};
    const double end = duration();
    for (auto& output : graph_->outputs) {
        const size_t count = output.inputs.size();
        for (size_t i = 0; i < count; ++i) {
            const Output::Span& clip = output.spans[i];
            MixerInput& input = output.inputs[i];
            // A clip that closes the timeline stays under the time held at its end.
            bool inside = time_ >= clip.start && (time_ < clip.end || (clip.end >= end && time_ <= clip.end));
            // Ends are exclusive, so at 2 s clips of 0 to 2 and 2 to 4 give weight 1 only to the
            // second; at 4 s it still counts if the timeline ends there.
            input.weight = inside ? 1.0f : 0.0f;
            double local = time_ - clip.start;
            input.localTime = local < 0 ? 0 : (local > clip.duration ? clip.duration : local);
        }
        // An unbound output has an expired weak pointer, so the raw one is followed only when an
        // object is there; isDestroyed() catches one that is destroyed but still referenced.
        Object* live = output.bound.expired() || output.boundRaw->isDestroyed() ? nullptr : output.boundRaw;
        output.mixer->processFrame(frame, output.inputs, live);
    }
}

void PlayableDirector::awake() {
    if (!asset_) return;
    for (const auto& [trackName, path] : authoredBindings) {
        TrackAsset* track = nullptr;
        for (TrackAsset* candidate : asset_->outputTracks())
            if (candidate->name == trackName) {
                track = candidate;
                break;
            }
        Transform* found = path.empty() ? transform() : transform()->find(path);
        if (!track || !found) {
            Log::warning("PlayableDirector on '" + gameObject()->name() + "': cannot bind track '" + trackName +
                         "' to '" + path + "'");
            continue;
        }
        std::shared_ptr<Object> bound = found->gameObject();
        // AnimationMixer accepts only an Animator, so binding the game object itself would leave
        // the track without effect.
        if (track->kind() == TrackKind::Animation) bound = found->gameObject()->getComponent<Animator>();
        setGenericBinding(track, bound);
    }
}

void PlayableDirector::start() {
    if (playOnAwake && asset_) play();
}

void PlayableDirector::onDestroy() { destroyGraph(); }

// The copy shares the asset but starts paused at 0 with no graph. Resolved bindings, references
// and per-director muting are not carried over; authoredBindings are, and the copy's own awake()
// resolves them against its own hierarchy.
std::shared_ptr<Component> PlayableDirector::clone() const {
    auto copy = std::make_shared<PlayableDirector>();
    copy->asset_ = asset_;
    copy->playOnAwake = playOnAwake;
    copy->extrapolationMode = extrapolationMode;
    copy->authoredBindings = authoredBindings;
    return copy;
}

}  // namespace engine
