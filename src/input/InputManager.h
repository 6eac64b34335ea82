#pragma once
// The touch gesture recognizer. Once per frame, after all updates (the Launcher's late
// frame, before the game table's "lateUpdate"), Update() reads every touch the engine
// reports, or the three mouse buttons when there is no touch, keeps a StateInfo per
// pointer id and emits seven kinds of events, each as one list per frame:
//   Down, Up, Click, MultiClick, DoubleClick, Holding, Sliding.
// Timing is real time since start, unscaled. Everything is static and main-thread only,
// kept by the owner of the input layer (input::InputRuntime); the frame pass allocates
// nothing in steady state (lists, states and sample queues are
// made once and reused; the slide test compares squared distances).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/ScreenRect.h"
#include "engine/input/Touch.h"
#include "input/InputDataList.h"
#include "input/InputEvent.h"
#include "input/StateInfo.h"

namespace input {

class InputManager {
public:
    // Chooses the object under a screen position, or none.
    using PickSelector = std::function<std::shared_ptr<engine::Object>(glm::vec3)>;
    // A test of a camera; stored for the scripts' use, not consulted by the recognizer.
    using ValidPosition = std::function<bool(const std::shared_ptr<engine::Component>& camera)>;

    // --- settings ---
    static float ClickInterval() { return settings().clickInterval; }  // longest press that clicks
    static void SetClickInterval(float seconds) { settings().clickInterval = seconds; }
    static float MultiClickInterval() { return settings().multiClickInterval; }  // how long a click stays in MultiClick
    static void SetMultiClickInterval(float seconds) { settings().multiClickInterval = seconds; }
    static float DoubleClickInterval() { return settings().doubleClickInterval; }  // previous click to this release
    static void SetDoubleClickInterval(float seconds) { settings().doubleClickInterval = seconds; }
    static float SlidingMinTime() { return settings().slidingMinTime; }  // window of the slide test
    static void SetSlidingMinTime(float seconds) { settings().slidingMinTime = seconds; }
    static int32_t SlidingMinPixel() { return settings().slidingMinPixel; }  // displacement within it
    static void SetSlidingMinPixel(int32_t pixels) { settings().slidingMinPixel = pixels; }
    static float HoldingMinTime() { return settings().holdingMinTime; }  // shortest press before a hold
    static void SetHoldingMinTime(float seconds) { settings().holdingMinTime = seconds; }
    static bool EnableInput() { return settings().enableInput; }  // false: the frame pass does nothing
    static void SetEnableInput(bool enabled) { settings().enableInput = enabled; }
    static bool DebugMessage() { return settings().debugMessage; }  // log every record as a warning
    static void SetDebugMessage(bool enabled) { settings().debugMessage = enabled; }
    // Fractions of the screen's width and height where presses and moves count.
    static engine::ScreenRect ValidRect() { return settings().validRect; }
    static void SetValidRect(engine::ScreenRect rect) { settings().validRect = rect; }
    // Stored and readable; the recognizer always lets a hold turn into a slide.
    static bool HoldingTosliding() { return settings().holdingTosliding; }
    static void SetHoldingTosliding(bool enabled) { settings().holdingTosliding = enabled; }

    // --- events: a handler receives the list itself, cleared at the next frame pass ---
    static InputEvent& Down();
    static InputEvent& Up();
    static InputEvent& Click();
    static InputEvent& MultiClick();
    static InputEvent& DoubleClick();
    static InputEvent& Holding();
    static InputEvent& Sliding();

    // The frame pass, called by the Launcher's late frame. Not for scripts.
    static void Update();

    // Drops every handler of the seven events; states and settings stay.
    static void Destory();
    static void SetPickSelector(PickSelector pickSelector) { pickSelectorCallback() = std::move(pickSelector); }
    static void SetValidPosition(ValidPosition validPosition) { validPositionCallback() = std::move(validPosition); }
    static const ValidPosition& GetValidPosition() { return validPositionCallback(); }

    // The state of a pointer id, or null before the id was first seen (diagnostics, tests).
    static const StateInfo* FindStateInfo(int32_t buttonId);
    // The lists as the last frame pass left them.
    static const InputDataList& MultiClickEvents() { return *lists().multiClick; }

    // The recognizer's state: settings, lists, pointer states, handlers and callbacks.
    struct State;

private:
    struct Settings {
        float clickInterval = 0.3f;
        float multiClickInterval = 0.3f;
        float doubleClickInterval = 0.35f;
        float slidingMinTime = 0.1f;
        int32_t slidingMinPixel = 10;
        float holdingMinTime = 0.1f;
        bool enableInput = true;
        bool debugMessage = false;
        engine::ScreenRect validRect{0, 0, 1, 1};
        bool holdingTosliding = true;
    };
    struct Lists {
        std::shared_ptr<InputDataList> down = InputDataList::create();
        std::shared_ptr<InputDataList> up = InputDataList::create();
        std::shared_ptr<InputDataList> click = InputDataList::create();
        std::shared_ptr<InputDataList> doubleClick = InputDataList::create();
        std::shared_ptr<InputDataList> holding = InputDataList::create();
        std::shared_ptr<InputDataList> sliding = InputDataList::create();
        std::shared_ptr<InputDataList> multiClick = InputDataList::create();
    };

    static Settings& settings();
    static Lists& lists();
    static std::map<int32_t, StateInfo>& stateInfoMap();
    static PickSelector& pickSelectorCallback();
    static ValidPosition& validPositionCallback();

    static StateInfo& GetStateInfo(int32_t buttonId);
    static void ProcessInputTouch(int32_t buttonId, engine::TouchPhase touchState, glm::vec3 mousePosition);
    static void ProcessMultiClick();
    static bool PickObject(const StateInfo& stateInfo, glm::vec3 mousePosition);
    static bool IsTouchClick(const StateInfo& stateInfo);
    static bool IsTouchDoubleClick(const StateInfo& stateInfo);
    static bool IsTouchHolding(const StateInfo& stateInfo);
    static bool IsTouchSliding(const StateInfo& stateInfo, glm::vec3 currPos);
    static engine::TouchPhase GetMouseTouchState(int buttonId);
    static bool ValidScreenPos(glm::vec3 pos);
    static void Dispatch();
    static void LogRecords();
};

}  // namespace input
