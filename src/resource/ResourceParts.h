#pragma once
// Internal to the resource front-end: one function per part of its state, each defined
// beside the subsystem it belongs to. Only ResourceRuntime calls them, in its documented order.
#include "engine/core/Owned.h"

namespace resource::parts {

engine::OwnedPart updateSettings();
engine::OwnedPart shaders();
engine::OwnedPart releasePass();
engine::OwnedPart simulatedReferences();
engine::OwnedPart loader();
engine::OwnedPart uiPackages();

}  // namespace resource::parts
