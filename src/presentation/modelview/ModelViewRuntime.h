#pragma once
// The owner of the model views' state: the pooled UI model views (their end timers are the
// UI toolkit's, kept by engine::EngineRuntime). Created after presentation::CharacterRuntime
// (views dress characters) and destroyed before it.
#include "engine/core/Owned.h"

namespace presentation {

class ModelViewRuntime {
public:
    ModelViewRuntime();
    ~ModelViewRuntime();
    ModelViewRuntime(const ModelViewRuntime&) = delete;
    ModelViewRuntime& operator=(const ModelViewRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace presentation
