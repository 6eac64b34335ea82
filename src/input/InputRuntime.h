#pragma once
// The owner of the input layer's state: the gesture recognizer's settings, lists, pointer
// states, event handlers and callbacks. Created after the engine's owner and destroyed
// before it; one at a time.
#include "engine/core/Owned.h"

namespace input {

class InputRuntime {
public:
    InputRuntime();
    ~InputRuntime();
    InputRuntime(const InputRuntime&) = delete;
    InputRuntime& operator=(const InputRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace input
