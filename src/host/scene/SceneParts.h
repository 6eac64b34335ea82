#pragma once
// Internal to the host's scene manager: its state's part, created by SceneRuntime.
#include "engine/core/Owned.h"

namespace host::parts {

engine::OwnedPart scenes();

}  // namespace host::parts
