#pragma once
// Internal to the model views: their state's parts, made by presentation::ModelViewRuntime.
#include "engine/core/Owned.h"

namespace presentation::parts {

engine::OwnedPart uiModels();

}  // namespace presentation::parts
