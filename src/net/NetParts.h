#pragma once
// Internal to the net layer: one function per part of its state, each defined beside the
// subsystem it belongs to. Only NetRuntime calls them, in its documented order.
#include "engine/core/Owned.h"

namespace net::parts {

engine::OwnedPart ntpClient();
engine::OwnedPart netTime();

}  // namespace net::parts
