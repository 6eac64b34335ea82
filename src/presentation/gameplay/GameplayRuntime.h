#pragma once
// The owner of the gameplay components' state: the AI decision log. Created after the
// engine's owner and destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace presentation {

class GameplayRuntime {
public:
    GameplayRuntime();
    ~GameplayRuntime();
    GameplayRuntime(const GameplayRuntime&) = delete;
    GameplayRuntime& operator=(const GameplayRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace presentation
