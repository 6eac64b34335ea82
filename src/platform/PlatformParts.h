#pragma once
// Internal to the platform services: one function per part of their state, each defined
// beside the subsystem it belongs to. Only PlatformRuntime calls them, in its order.
#include "engine/core/Owned.h"

namespace platform::parts {

engine::OwnedPart backends();
engine::OwnedPart preferences();
engine::OwnedPart dispatcher();
engine::OwnedPart facade();

}  // namespace platform::parts
