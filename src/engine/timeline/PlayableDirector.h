#pragma once
// The timeline director: plays a timeline asset on its object. Play builds the graph (one
// mixer per output track that has per-frame logic; muted tracks are left out) and from
// then on each frame advances the time by the scaled delta × the root playable's speed and
// evaluates once: every output track's mixer is called with the track's bound object. At
// the end the wrap mode decides: hold stays at the end and keeps playing, loop starts
// over, none stops (the graph goes, the time returns to 0). Stop destroys the graph, pause
// keeps it. The steady state allocates nothing per frame.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TrackMixer.h"

namespace engine {

enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class PlayState { Paused = 0, Playing = 1 };

class PlayableDirector final : public Behaviour {
public:
    const char* typeName() const override { return "PlayableDirector"; }
    ~PlayableDirector() override;

    const std::shared_ptr<TimelineAsset>& playableAsset() const { return asset_; }
    // A new asset drops the graph and the bindings.
    void setPlayableAsset(std::shared_ptr<TimelineAsset> asset);

    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::Hold;
    // Bindings authored with the object: output track name → path of the bound object below
    // the director's object ("" for the object itself); animation tracks take the
    // object's Animator. Resolved when the director wakes.
    std::vector<std::pair<std::string, std::string>> authoredBindings;

    // The object bound to an output track; null when none is or it was destroyed.
    std::shared_ptr<Object> getGenericBinding(const TrackAsset* track) const;
    void setGenericBinding(const TrackAsset* track, const std::shared_ptr<Object>& object);
    void clearGenericBinding(const TrackAsset* track) { setGenericBinding(track, nullptr); }

    // Muting for this director alone (the asset is shared by every copy of its object):
    // a muted track gets no mixer in the next graph. Until set, the track's own flag.
    void setTrackMuted(const TrackAsset* track, bool muted) { muted_[track] = muted; }
    bool isTrackMuted(const TrackAsset* track) const {
        auto it = muted_.find(track);
        return it == muted_.end() ? track->muted : it->second;
    }

    // Exposed references: objects that clips name by text.
    void setReferenceValue(const std::string& name, const std::shared_ptr<Object>& object);
    std::shared_ptr<Object> getReferenceValue(std::string_view name) const;

    void play();
    void stop();
    void pause();
    void resume();
    PlayState state() const { return state_; }

    double time() const { return time_; }
    void setTime(double seconds) { time_ = seconds; }
    double duration() const { return asset_ ? asset_->duration() : 0.0; }

    bool graphValid() const { return graph_ != nullptr; }
    double rootSpeed() const { return graph_ ? graph_->speed : 1.0; }
    // Ignored without a graph.
    void setRootSpeed(double speed);

    // Evaluates the graph at the current time with no advance (builds it when missing).
    void evaluate();
    // Advances a playing director by `seconds` of game time and evaluates (update() does it
    // with the frame's delta).
    void advance(double seconds);

    std::shared_ptr<Component> clone() const override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    struct Output {
        const TrackAsset* track;
        std::unique_ptr<TrackMixer> mixer;
        std::vector<MixerInput> inputs;  // sized once, refilled each frame
        struct Span {
            double start, end, duration;
        };
        std::vector<Span> spans;  // the clips' times, beside the inputs they fill
        // The bound object, kept here so a frame needs no lookup: the raw pointer is used
        // only while the weak one has not expired.
        std::weak_ptr<Object> bound;
        Object* boundRaw = nullptr;
    };
    struct Graph {
        std::vector<Output> outputs;
        double speed = 1.0;
    };

    void buildGraph();
    void destroyGraph();
    void evaluateFrame(double deltaTime);

    std::shared_ptr<TimelineAsset> asset_;
    std::map<const TrackAsset*, std::weak_ptr<Object>> bindings_;
    std::map<std::string, std::weak_ptr<Object>, std::less<>> references_;
    std::map<const TrackAsset*, bool> muted_;
    std::unique_ptr<Graph> graph_;
    PlayState state_ = PlayState::Paused;
    double time_ = 0;
};

}  // namespace engine
