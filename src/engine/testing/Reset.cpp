/*
 * Runs the registered hooks first, while the engine's state is still in place, then stops the
 * routines and clears that state.
 */
#include "engine/testing/Reset.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Player.h"
#include "engine/time/Routines.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

}  // namespace

void addResetHook(std::function<void()> hook) {
    if (hook) hooks().push_back(std::move(hook));
}

void resetForTests() {
    // Walks a copy, because a hook that adds another could reallocate the list; the added one
    // first runs at the next reset.
    for (const auto& hook : std::vector(hooks())) hook();
    Routines::stopAll();
    ObjectDestroyer::clearPending();
    Scenes::reset();
    Player::reset();
    Layers::reset();
    Time::reset();
    Application::reset();
    Screen::reset();
}

}  // namespace engine
