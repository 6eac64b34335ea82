/*
 * Feeds recorded input events to the input device as their time comes. install() puts a Playback,
 * the events plus a cursor, into engine-owned state and gives the device a source function that
 * shares it. Each call of that function moves the cursor on, and pending() counts what lies beyond
 * it.
 */
#include "engine/input/InputReplayPlayer.h"

#include <memory>

#include "engine/EngineParts.h"
#include "engine/app/Application.h"
#include "engine/input/InputDevice.h"

namespace engine {
namespace {

constexpr double kTimeTolerance = 1e-6;

struct Playback {
    InputReplay replay;
    size_t next = 0;
};

struct ReplayState {
    std::shared_ptr<Playback> playback;
};

constinit Owned<ReplayState> owned{"the input replay", "engine::EngineRuntime"};
std::shared_ptr<Playback>& current() { return owned.current().playback; }

void feed(const ReplayEvent& e) {
    using Kind = ReplayEvent::Kind;
    switch (e.kind) {
        case Kind::TouchDown: InputDevice::touchDown(e.id, e.position); break;
        case Kind::TouchMove: InputDevice::touchMove(e.id, e.position); break;
        case Kind::TouchUp:
            InputDevice::touchUp(e.id, e.hasPosition ? std::optional(e.position) : std::nullopt);
            break;
        case Kind::TouchCancel: InputDevice::touchCancel(e.id); break;
        case Kind::MouseDown: InputDevice::mouseDown(e.id, e.position); break;
        case Kind::MouseMove: InputDevice::mouseMove(e.position); break;
        case Kind::MouseUp:
            InputDevice::mouseUp(e.id, e.hasPosition ? std::optional(e.position) : std::nullopt);
            break;
        // The id doubles as the flag here: 0 means not over UI, anything else means over it.
        case Kind::PointerOverUI: InputDevice::setPointerOverUI(e.id != 0); break;
    }
}

}  // namespace

OwnedPart parts::inputReplay() { return owned.create(); }

void InputReplayPlayer::install(InputReplay replay) {
    if (replay.screen) Screen::setSize(replay.screen->width, replay.screen->height);
    auto playback = std::make_shared<Playback>();
    playback->replay = std::move(replay);
    current() = playback;
    // The source holds its own reference, so the events stay alive while the device keeps it, even
    // after current() is reset.
    InputDevice::setSource([playback](double now) {
        auto& events = playback->replay.events;
        // Stops at the first event not yet due, so file order wins over time order. With now =
        // 0.0333333, an event at 0.0333334 is already fed.
        while (playback->next < events.size() && events[playback->next].time <= now + kTimeTolerance)
            feed(events[playback->next++]);
    });
}

void InputReplayPlayer::uninstall() {
    // Without a replay the device's source is left as it is.
    if (!current()) return;
    current().reset();
    InputDevice::setSource({});
}

size_t InputReplayPlayer::pending() {
    auto& playback = current();
    return playback ? playback->replay.events.size() - playback->next : 0;
}

}  // namespace engine
