#pragma once
// The stage: the UI objects shown on the screen, and what lies under a point of it. The
// engine's pointer-over-UI query asks the stage about this frame's touches (or the mouse):
// a pointer is over the UI when a shown, touchable object other than a bare component
// covers it, so presses there do not reach the game. Screen points have their origin at the
// bottom-left (the engine's input); the stage's at the top-left.
//
// State kept by the UI toolkit (engine::EngineRuntime); main thread only.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/UiObjects.h"

namespace engine::ui {

class UiStage {
public:
    static void addChild(const std::shared_ptr<UiObject>& object);
    static void removeChild(const std::shared_ptr<UiObject>& object);
    static std::vector<std::shared_ptr<UiObject>> children();

    // The topmost shown, touchable object at a stage point (top-left origin), or null.
    static std::shared_ptr<UiObject> hitTest(const glm::vec2& stagePoint);
    // The same for a screen point (bottom-left origin).
    static std::shared_ptr<UiObject> hitTestScreen(const glm::vec2& screenPoint);
    // Whether one of this frame's touches, or the mouse when there is none, is over the UI.
    static bool isPointerOverUI();

    // The frame pass (installed with the first object on the stage): a finger, or the left
    // mouse button, pressed and released on the same button taps it.
    static void dispatchTaps();
};

}  // namespace engine::ui
