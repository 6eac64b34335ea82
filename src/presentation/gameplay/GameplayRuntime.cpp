/*
 * Ties the AI data part to this object by adding it to parts_.
 */
#include "presentation/gameplay/GameplayRuntime.h"

#include "presentation/gameplay/AiData.h"

namespace presentation {

GameplayRuntime::GameplayRuntime() { parts_.add(parts::aiData()); }

GameplayRuntime::~GameplayRuntime() = default;

}  // namespace presentation
