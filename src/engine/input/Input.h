#pragma once
// The engine's input as code reads it during a frame: the touches of this frame, the three
// mouse buttons (pressed this frame, held, released this frame) and the pointer position.
// The values are fixed at the start of the frame, when InputDevice applies what the device
// (a replay, a test) fed since the last one; they do not change while the frame runs.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    static constexpr int kMouseButtons = 3;

    static int touchCount();
    // Throws std::out_of_range for an index outside [0, touchCount()).
    static Touch getTouch(int index);

    // Buttons 0 (left), 1 (right), 2 (middle); other numbers are never pressed.
    static bool getMouseButton(int button);      // held down this frame
    static bool getMouseButtonDown(int button);  // pressed in this frame
    static bool getMouseButtonUp(int button);    // released in this frame
    // Pixels, origin at the bottom left; z is 0.
    static glm::vec3 mousePosition();

    // Whether the pointer is over the UI toolkit's user interface. The toolkit installs its
    // query; without one only the device's simulated flag (InputDevice::setPointerOverUI)
    // answers.
    using PointerOverUIQuery = std::function<bool()>;
    static bool isPointerOverUI();
    static void setPointerOverUIQuery(PointerOverUIQuery query);
};

}  // namespace engine
