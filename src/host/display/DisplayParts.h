#pragma once
// Internal to the display settings: one function per part of their state, each defined
// beside the subsystem it belongs to. Only DisplayRuntime calls them.
#include "engine/core/Owned.h"

namespace host::parts {

engine::OwnedPart logSwitch();
engine::OwnedPart systemMemory();
engine::OwnedPart resolution();
engine::OwnedPart frameRate();

}  // namespace host::parts
