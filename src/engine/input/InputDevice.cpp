/*
 * Queues touch and mouse events as they are fed and folds them into the shared InputFrameState
 * once per frame. Each feeding call goes through enqueue, which also makes sure that applyFrame is
 * hooked into the player loop. applyFrame first ages the previous frame's state, then lets the
 * source feed more, then offers the queue in order to applyTouch and applyMouse. An event they
 * cannot take yet goes to a second buffer, which becomes the next frame's queue.
 */
#include "engine/input/InputDevice.h"

#include <algorithm>
#include <vector>

#include "engine/EngineParts.h"
#include "engine/input/InputState.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The order matters: isTouchEvent compares against TouchCancel, so touch kinds must stay ahead of
// the mouse kinds.
enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseMove, MouseUp };

struct PendingEvent {
    EventKind kind;
    int32_t id;  // finger id or mouse button
    glm::vec2 position;
    // Tells a real position from the (0, 0) filler stored when a release or cancel comes without
    // one.
    bool hasPosition;
};

struct DeviceState {
    std::vector<PendingEvent> queue;
    std::vector<PendingEvent> waiting;  // spare buffer: what goes on to the next frame
    // Fingers that already have an event held back in the current applyFrame; emptied on each run.
    std::vector<int32_t> deferredFingers;
    InputDevice::Source source;
    int systemId = 0;
};

constinit Owned<DeviceState> owned{"the input device", "engine::EngineRuntime"};
DeviceState& device() { return owned.current(); }

bool isTouchEvent(EventKind kind) { return kind <= EventKind::TouchCancel; }

bool isOver(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }

void enqueue(EventKind kind, int32_t id, glm::vec2 position, bool hasPosition) {
    InputDevice::install();
    device().queue.push_back({kind, id, position, hasPosition});
}

// The pointer leads into the vector, so it must not be used after a touch is added or erased.
Touch* findTouch(std::vector<Touch>& touches, int32_t fingerId) {
    for (auto& touch : touches)
        if (touch.fingerId == fingerId) return &touch;
    return nullptr;
}

// A move to the same spot changes nothing, so a resting finger stays Stationary, and a Moved set
// earlier in the frame is kept.
void moveTouch(Touch& touch, glm::vec2 position) {
    if (touch.phase == TouchPhase::Began) {
        touch.position = position;  // a press that also moved still reports Began
    } else if (position != touch.position) {
        touch.position = position;
        touch.phase = TouchPhase::Moved;
    }
}

// Applies one touch event; false when it has to wait for the next frame.
bool applyTouch(detail::InputFrameState& frame, const PendingEvent& e) {
    // A finger lifted in this frame is still in the list, so each case has to tell "not found"
    // from "found but over".
    Touch* touch = findTouch(frame.touches, e.id);
    switch (e.kind) {
        case EventKind::TouchDown:
            if (!touch) {
                frame.touches.push_back({e.id, e.position, TouchPhase::Began});
                return true;
            }
            if (isOver(*touch)) return false;  // lifted this frame: the new press is next frame's
            moveTouch(*touch, e.position);
            return true;
        case EventKind::TouchMove:
            if (touch && !isOver(*touch)) moveTouch(*touch, e.position);
            return true;
        case EventKind::TouchUp:
        case EventKind::TouchCancel:
            // Returning true uses the event up. Returning false for an unknown finger would put
            // the release back in the queue frame after frame.
            if (!touch || isOver(*touch)) return true;
            if (touch->phase == TouchPhase::Began) return false;  // let the press be seen first
            if (e.kind == EventKind::TouchUp) {
                if (e.hasPosition) touch->position = e.position;
                touch->phase = TouchPhase::Ended;
            } else {
                touch->phase = TouchPhase::Canceled;
            }
            return true;
        default:
            return true;
    }
}

bool applyMouse(detail::InputFrameState& frame, const PendingEvent& e) {
    auto setPosition = [&](glm::vec2 p) { frame.mousePosition = glm::vec3(p, 0.0f); };
    if (e.kind == EventKind::MouseMove) {
        setPosition(e.position);
        return true;
    }
    // The index is not checked here; mouseDown and mouseUp let only valid buttons into the queue.
    auto& button = frame.buttons[e.id];
    if (e.kind == EventKind::MouseDown) {
        if (button.up) return false;  // released this frame: press again next frame
        setPosition(e.position);
        // A second press of a held button still moves the pointer but does not report another
        // down.
        if (!button.held) button.held = button.down = true;
        return true;
    }
    if (!button.held) return true;
    // The press has to be visible for one frame before the release, so the release waits.
    if (button.down) return false;
    button.held = false;
    button.up = true;
    if (e.hasPosition) setPosition(e.position);
    return true;
}

bool validButton(int button) { return button >= 0 && button < Input::kMouseButtons; }

}  // namespace

void InputDevice::touchDown(int32_t fingerId, glm::vec2 position) { enqueue(EventKind::TouchDown, fingerId, position, true); }
void InputDevice::touchMove(int32_t fingerId, glm::vec2 position) { enqueue(EventKind::TouchMove, fingerId, position, true); }
void InputDevice::touchUp(int32_t fingerId, std::optional<glm::vec2> position) {
    enqueue(EventKind::TouchUp, fingerId, position.value_or(glm::vec2(0.0f)), position.has_value());
}
void InputDevice::touchCancel(int32_t fingerId) { enqueue(EventKind::TouchCancel, fingerId, glm::vec2(0.0f), false); }

void InputDevice::mouseDown(int button, glm::vec2 position) {
    if (validButton(button)) enqueue(EventKind::MouseDown, button, position, true);
}
void InputDevice::mouseMove(glm::vec2 position) { enqueue(EventKind::MouseMove, 0, position, true); }
void InputDevice::mouseUp(int button, std::optional<glm::vec2> position) {
    if (validButton(button)) enqueue(EventKind::MouseUp, button, position.value_or(glm::vec2(0.0f)), position.has_value());
}

void InputDevice::setPointerOverUI(bool over) {
    detail::inputFrameState().pointerOverUI = over;
}

void InputDevice::setSource(Source source) {
    install();
    device().source = std::move(source);
}

void InputDevice::applyFrame() {
    auto& frame = detail::inputFrameState();
    auto& dev = device();
    // Last frame's releases are gone; fingers that stay report Stationary until they move.
    std::erase_if(frame.touches, isOver);
    // Must follow the erase, which recognises finished touches by the phase that this overwrites.
    for (auto& touch : frame.touches) touch.phase = TouchPhase::Stationary;
    for (auto& button : frame.buttons) button.down = button.up = false;

    // Runs after the old state is aged and before the queue is walked, so what the source feeds
    // now counts for this same frame. Feeding appends to the queue, which the loop below must not
    // have started on.
    if (dev.source) dev.source(Time::realtimeSinceStartup());

    dev.waiting.clear();
    dev.deferredFingers.clear();
    bool mouseWaits = false;
    // Suppose finger 0 queues down, up, down within one frame. The first down applies as Began,
    // the up is held back, and the second down waits behind it untried. In the next frame the up
    // applies as Ended and the down is refused because the touch is over. In the third frame the
    // ended touch is erased and the down starts a new Began.
    for (const auto& e : dev.queue) {
        bool applied;
        if (isTouchEvent(e.kind)) {
            // Waiting is tracked per finger, so one held-back finger does not delay the others.
            bool fingerWaits = std::find(dev.deferredFingers.begin(), dev.deferredFingers.end(), e.id) != dev.deferredFingers.end();
            applied = !fingerWaits && applyTouch(frame, e);
            if (!applied && !fingerWaits) dev.deferredFingers.push_back(e.id);
        } else {
            applied = !mouseWaits && applyMouse(frame, e);
            // The mouse has a single flag for all buttons and moves: once one event waits, the
            // later ones do too, or the pointer would run ahead of a pending click.
            if (!applied) mouseWaits = true;
        }
        if (!applied) dev.waiting.push_back(e);
    }
    // Swapping keeps the capacity of both buffers for later frames; the clear then drops the
    // events just walked.
    dev.queue.swap(dev.waiting);
    dev.waiting.clear();
}

OwnedPart parts::inputDevice() { return owned.create(); }

void InputDevice::install() {
    auto& dev = device();
    // Zero stands for "not added yet", so repeated calls do not register a second system.
    if (dev.systemId == 0) dev.systemId = Player::addSystem(PlayerPhase::EarlyUpdate, &InputDevice::applyFrame);
}

}  // namespace engine
