#pragma once
// The scripts' part tables (part name → address) as the skin system takes them: every key
// and value by its text form, in the VM's order; none for nil.
#include <optional>

#include "bridge/LuaRef.h"
#include "presentation/character/CharacterSkinSystem.h"

namespace script {

std::optional<presentation::CharacterSkinSystem::PartConfig> partConfig(const bridge::LuaTable& table);

}  // namespace script
