/*
 * Answers questions about touches, mouse buttons and the pointer from one InputFrameState, which
 * is owned here and reached by other code through detail::inputFrameState. The queries only read
 * that state; the one thing written here is the pointer-over-UI callback.
 */
#include "engine/input/Input.h"

#include <stdexcept>

#include "engine/EngineParts.h"
#include "engine/input/InputState.h"

namespace engine {

namespace {
constinit Owned<detail::InputFrameState> owned{"the input state", "engine::EngineRuntime"};
}  // namespace

detail::InputFrameState& detail::inputFrameState() { return owned.current(); }
OwnedPart parts::input() { return owned.create(); }

namespace {

// Null for an unknown number lets the three button queries answer false instead of indexing past
// the array; button(3) is already outside.
const detail::MouseButtonState* button(int index) {
    if (index < 0 || index >= Input::kMouseButtons) return nullptr;
    return &detail::inputFrameState().buttons[index];
}

}  // namespace

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    // Reached only by a value that is none of the enumerators, which a cast can produce.
    return "?";
}

int Input::touchCount() { return static_cast<int>(detail::inputFrameState().touches.size()); }

Touch Input::getTouch(int index) {
    const auto& touches = detail::inputFrameState().touches;
    // The size is cast to int so that the comparison with a signed index stays signed.
    if (index < 0 || index >= static_cast<int>(touches.size())) throw std::out_of_range("Index out of bounds.");
    return touches[static_cast<size_t>(index)];
}

bool Input::getMouseButton(int index) {
    auto* b = button(index);
    return b && b->held;
}

bool Input::getMouseButtonDown(int index) {
    auto* b = button(index);
    return b && b->down;
}

bool Input::getMouseButtonUp(int index) {
    auto* b = button(index);
    return b && b->up;
}

glm::vec3 Input::mousePosition() { return detail::inputFrameState().mousePosition; }

bool Input::isPointerOverUI() {
    auto& state = detail::inputFrameState();
    // The simulated flag wins, and the callback is then not called. An empty callback is tested
    // first because calling it would throw.
    if (state.pointerOverUI) return true;
    return state.pointerOverUIQuery && state.pointerOverUIQuery();
}

void Input::setPointerOverUIQuery(PointerOverUIQuery query) {
    detail::inputFrameState().pointerOverUIQuery = std::move(query);
}

}  // namespace engine
