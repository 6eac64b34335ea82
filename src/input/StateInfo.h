#pragma once
// What the recognizer remembers of one pointer id: its last press, its last click and
// whether the current press has begun a hold or a slide. Made the first time the id is
// seen and kept for good; a finger id the engine reuses finds its old state.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "input/HoldInfo.h"

namespace input {

struct StateInfo {
    explicit StateInfo(float now) : downTime(now), clickTime(now), slidingTime(now) {}

    float downTime;                    // real time of the last press
    glm::vec3 downPos{0.0f};           // position of the last press
    glm::vec3 lastDownPos{0.0f};       // position of the press before it
    float clickTime;                   // real time of the last Click or DoubleClick
    float slidingTime;                 // kept as made; nothing updates it
    bool holdingState = false;         // a hold has begun in the current press
    bool slidingState = false;         // a slide has begun in the current press
    std::shared_ptr<engine::Object> pickObject;      // chosen by the pick selector at the last press
    std::shared_ptr<engine::Object> lastPickObject;  // chosen at the press before
    HoldQueue holdingQueue;            // samples of the last SlidingMinTime seconds of this press
};

}  // namespace input
