#include "presentation/character/CharacterRuntime.h"

#include "presentation/character/CharacterParts.h"

namespace presentation {

// Characters go before the pool: a character removed at tear-down parks nothing, but its
// handles must not outlive the pool's root.
CharacterRuntime::CharacterRuntime() {
    parts_.add(parts::partPool());
    parts_.add(parts::skinPlayers());
}

CharacterRuntime::~CharacterRuntime() = default;

}  // namespace presentation
