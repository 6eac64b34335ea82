#pragma once
// Internal to the character and model-view code: their state's parts, made by CharacterRuntime.
#include "engine/core/Owned.h"

namespace presentation::parts {

engine::OwnedPart partPool();
engine::OwnedPart skinPlayers();

}  // namespace presentation::parts
