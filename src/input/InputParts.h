#pragma once
// Internal to the input layer: one function per part of its state, each defined beside the
// subsystem it belongs to. Only InputRuntime calls them.
#include "engine/core/Owned.h"

namespace input::parts {

engine::OwnedPart gestures();

}  // namespace input::parts
