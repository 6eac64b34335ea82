/*
 * Turns each pointer's raw phase into gesture records and hands them to handlers once a frame.
 * Update() empties the per-frame lists and feeds touches or mouse buttons to ProcessInputTouch(),
 * which judges them against that pointer's StateInfo: a press stores time, place and picked
 * object, moves may begin a hold or slide, and a release may become a click. ProcessMultiClick()
 * then merges the new clicks, and Dispatch() runs the handlers last, after every pointer has been
 * handled. All state is reached through owned.current(), whose part parts::gestures() creates.
 */
#include "input/InputManager.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "input/InputParts.h"

namespace input {
namespace {

using engine::TouchPhase;

float now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

// The engine's notion of equal objects: a destroyed object counts as none.
bool sameObject(const std::shared_ptr<engine::Object>& a, const std::shared_ptr<engine::Object>& b) {
    // Two absent objects compare equal, so a press on nothing that is released on nothing still
    // passes PickObject().
    const engine::Object* left = engine::isNull(a) ? nullptr : a.get();
    const engine::Object* right = engine::isNull(b) ? nullptr : b.get();
    return left == right;
}

}  // namespace

struct InputManager::State {
    Settings settings;
    Lists lists;
    std::map<int32_t, StateInfo> stateInfos;
    PickSelector pickSelector;
    ValidPosition validPosition;
    InputEvent down, up, click, multiClick, doubleClick, holding, sliding;
};

namespace {
constinit engine::Owned<InputManager::State> owned{"the gesture recognizer", "input::InputRuntime"};
}  // namespace

engine::OwnedPart parts::gestures() { return owned.create(); }

InputEvent& InputManager::Down() { return owned.current().down; }
InputEvent& InputManager::Up() { return owned.current().up; }
InputEvent& InputManager::Click() { return owned.current().click; }
InputEvent& InputManager::MultiClick() { return owned.current().multiClick; }
InputEvent& InputManager::DoubleClick() { return owned.current().doubleClick; }
InputEvent& InputManager::Holding() { return owned.current().holding; }
InputEvent& InputManager::Sliding() { return owned.current().sliding; }

InputManager::Settings& InputManager::settings() { return owned.current().settings; }
InputManager::Lists& InputManager::lists() { return owned.current().lists; }
std::map<int32_t, StateInfo>& InputManager::stateInfoMap() { return owned.current().stateInfos; }
InputManager::PickSelector& InputManager::pickSelectorCallback() { return owned.current().pickSelector; }
InputManager::ValidPosition& InputManager::validPositionCallback() { return owned.current().validPosition; }

void InputManager::Update() {
    if (!settings().enableInput) return;
    auto& l = lists();
    // MultiClick entries are not cleared: they expire by age.
    for (auto* list : {l.down.get(), l.up.get(), l.click.get(), l.doubleClick.get(), l.holding.get(), l.sliding.get()})
        list->clear();

    // One touch is enough to leave the mouse unread this frame. Finger ids and button numbers
    // share one map, so finger 0 and button 0 use the same StateInfo.
    if (engine::Input::touchCount() > 0) {
        // The count is read again before each touch, as the engine's own loop would.
        for (int i = 0; i < engine::Input::touchCount(); ++i) {
            engine::Touch touch = engine::Input::getTouch(i);
            ProcessInputTouch(touch.fingerId, touch.phase, glm::vec3(touch.position, 0.0f));
        }
    } else {
        for (int button = 0; button < engine::Input::kMouseButtons; ++button)
            ProcessInputTouch(button, GetMouseTouchState(button), engine::Input::mousePosition());
    }
    // Must follow the pointer loop, which fills the click list, and precede Dispatch(), so that
    // handlers see this frame's clicks in MultiClick.
    ProcessMultiClick();
    Dispatch();
    if (settings().debugMessage) LogRecords();
}

void InputManager::Dispatch() {
    auto& l = lists();
    const std::pair<InputEvent*, InputDataList*> order[] = {
        {&Down(), l.down.get()},          {&Up(), l.up.get()},           {&Click(), l.click.get()},
        {&MultiClick(), l.multiClick.get()}, {&DoubleClick(), l.doubleClick.get()}, {&Holding(), l.holding.get()},
        {&Sliding(), l.sliding.get()},
    };
    for (auto [event, list] : order)
        if (!list->empty() && !event->empty()) event->raise(*list);
}

StateInfo& InputManager::GetStateInfo(int32_t buttonId) {
    auto& map = stateInfoMap();
    auto it = map.find(buttonId);
    // Inserting into a std::map leaves references to other entries valid, so callers may hold the
    // returned state.
    if (it == map.end()) it = map.emplace(buttonId, StateInfo(now())).first;
    return it->second;
}

const StateInfo* InputManager::FindStateInfo(int32_t buttonId) {
    auto& map = stateInfoMap();
    auto it = map.find(buttonId);
    return it == map.end() ? nullptr : &it->second;
}

void InputManager::ProcessInputTouch(int32_t buttonId, TouchPhase touchState, glm::vec3 pos) {
    StateInfo& state = GetStateInfo(buttonId);
    auto& l = lists();
    const float t = now();

    if (touchState == TouchPhase::Ended) {
        // A release counts wherever it happens.
        l.up->add(InputData(buttonId, pos));
        if (PickObject(state, pos)) {
            InputDataList* target = nullptr;
            // The double click is tested first because each one also passes IsTouchClick(); a
            // release lands in one list only. With the defaults, a click at 10.00, a press at
            // 10.20 and a release at 10.30 on the same object give a DoubleClick: pressed for
            // 0.10, and 0.30 after the last click.
            if (sameObject(state.pickObject, state.lastPickObject) && IsTouchDoubleClick(state)) target = l.doubleClick.get();
            else if (IsTouchClick(state)) target = l.click.get();
            if (target) {
                // Set for a DoubleClick too, so a third quick click is measured from the second.
                state.clickTime = t;
                target->add(InputData(buttonId, pos, state.downPos, false));
            }
        }
        // A new press does not reset these flags, so the release must. A slidingState left set
        // would make IsTouchClick() refuse the next click.
        state.holdingState = false;
        state.slidingState = false;
        return;
    }

    if (!ValidScreenPos(pos)) return;
    switch (touchState) {
        case TouchPhase::Began: {
            // Samples of an earlier press would otherwise count as movement of this one.
            state.holdingQueue.clear();
            // The old values move to the last* fields before being overwritten; the double click
            // test compares the two picked objects.
            state.lastPickObject = state.pickObject;
            state.downTime = t;
            state.lastDownPos = state.downPos;
            state.downPos = pos;
            auto& selector = pickSelectorCallback();
            state.pickObject = selector ? selector(pos) : nullptr;
            l.down->add(InputData(buttonId, pos));
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            auto& queue = state.holdingQueue;
            queue.enqueue(HoldInfo{t, pos});
            // The sample just taken always stays, whatever the window setting.
            while (queue.size() > 1 && t - queue.front().time > settings().slidingMinTime) queue.dequeue();

            // Runs before the pick test, so a gesture already begun keeps reporting after the
            // pointer leaves the object. The last argument is true for these follow-up records and
            // false for the one that begins a gesture.
            if (state.slidingState) l.sliding->add(InputData(buttonId, pos, state.downPos, true));
            else if (state.holdingState) l.holding->add(InputData(buttonId, pos, state.downPos, true));

            if (!PickObject(state, pos)) return;
            // A slide is tested before a hold and may take over from one; IsTouchHolding() refuses
            // the reverse.
            if (IsTouchSliding(state, pos)) {
                state.slidingState = true;
                l.sliding->add(InputData(buttonId, pos, state.downPos, false));
            } else if (IsTouchHolding(state)) {
                state.holdingState = true;
                l.holding->add(InputData(buttonId, pos, state.downPos, false));
            }
            break;
        }
        default:
            break;  // cancelled: nothing
    }
}

void InputManager::ProcessMultiClick() {
    auto& l = lists();
    auto& multi = l.multiClick->items();
    const float t = now();
    const float interval = settings().multiClickInterval;
    // A click with Time 8.0 stays until t passes 8.3 at the default interval and is raised again
    // each frame until then. A click of another finger at 8.2 therefore shares the list with it. A
    // newer click of the same Id replaces the old entry in place.
    std::erase_if(multi, [&](const InputData& d) { return t - d.Time > interval; });
    for (const InputData& click : *l.click) {
        auto same = std::find_if(multi.begin(), multi.end(), [&](const InputData& d) { return d.Id == click.Id; });
        if (same != multi.end()) *same = click;
        else multi.push_back(click);
    }
}

bool InputManager::PickObject(const StateInfo& stateInfo, glm::vec3 mousePosition) {
    auto& selector = pickSelectorCallback();
    // Without a selector, gestures depend on time and position alone.
    if (!selector) return true;
    return sameObject(selector(mousePosition), stateInfo.pickObject);
}

bool InputManager::IsTouchClick(const StateInfo& stateInfo) {
    // Only a slide rules out a click. With the defaults, a press of 0.2 seconds can give both a
    // hold and a click.
    if (stateInfo.slidingState) return false;
    return now() - stateInfo.downTime <= settings().clickInterval;
}

bool InputManager::IsTouchDoubleClick(const StateInfo& stateInfo) {
    return IsTouchClick(stateInfo) && now() - stateInfo.clickTime <= settings().doubleClickInterval;
}

bool InputManager::IsTouchHolding(const StateInfo& stateInfo) {
    if (stateInfo.holdingState || stateInfo.slidingState) return false;
    return now() - stateInfo.downTime >= settings().holdingMinTime;
}

bool InputManager::IsTouchSliding(const StateInfo& stateInfo, glm::vec3 currPos) {
    if (stateInfo.slidingState || stateInfo.holdingQueue.empty()) return false;
    // Measured from the oldest sample in the window, not from the press, so slow drift does not
    // count. With 10 pixels set, a move of 6 across and 8 up gives 36 + 64 = 100, which just
    // reaches the threshold.
    glm::vec3 d = currPos - stateInfo.holdingQueue.front().pos;
    // The product in 64 bits: a large setting must not wrap into a negative threshold.
    const int64_t pixels = settings().slidingMinPixel;
    return d.x * d.x + d.y * d.y + d.z * d.z >= static_cast<float>(pixels * pixels);
}

engine::TouchPhase InputManager::GetMouseTouchState(int buttonId) {
    if (engine::Input::getMouseButtonUp(buttonId)) return TouchPhase::Ended;
    // Tested before the held state, since a button that just went down also reads as held.
    if (engine::Input::getMouseButtonDown(buttonId)) return TouchPhase::Began;
    if (engine::Input::getMouseButton(buttonId)) return TouchPhase::Moved;
    return TouchPhase::Canceled;
}

bool InputManager::ValidScreenPos(glm::vec3 pos) {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // Without a screen size the divisions below have no meaning, so the position is refused.
    if (!(width > 0) || !(height > 0)) return false;
    const float u = std::clamp(pos.x / width, 0.0f, 1.0f);
    const float v = std::clamp(pos.y / height, 0.0f, 1.0f);
    const auto& r = settings().validRect;
    // The upper edges are exclusive. With the default rectangle and a width of 1000, x = -20
    // clamps to 0 and passes, while x = 1000 gives 1 and is refused.
    return r.xMin() <= u && u < r.xMax() && r.yMin() <= v && v < r.yMax();
}

void InputManager::Destory() {
    for (auto* event : {&Down(), &Up(), &Click(), &MultiClick(), &DoubleClick(), &Holding(), &Sliding()}) event->clear();
}

}  // namespace input
