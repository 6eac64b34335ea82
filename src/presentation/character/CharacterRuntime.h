#pragma once
// The owner of the characters' state: the shared part pool and the skin systems of
// SkinManager. Created after resource::ResourceRuntime (parked parts hold its handles) and
// destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace presentation {

class CharacterRuntime {
public:
    CharacterRuntime();
    ~CharacterRuntime();
    CharacterRuntime(const CharacterRuntime&) = delete;
    CharacterRuntime& operator=(const CharacterRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace presentation
