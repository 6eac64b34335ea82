#pragma once
// Internal to the script bridge: its state's parts, created by BridgeRuntime.
#include "engine/core/Owned.h"

namespace bridge::parts {

engine::OwnedPart scriptErrors();

}  // namespace bridge::parts
