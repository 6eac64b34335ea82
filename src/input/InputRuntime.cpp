/*
 * Builds the input layer's state from the gesture recognizer's part.
 */
#include "input/InputRuntime.h"

#include "input/InputParts.h"

namespace input {

InputRuntime::InputRuntime() { parts_.add(parts::gestures()); }

InputRuntime::~InputRuntime() = default;

}  // namespace input
