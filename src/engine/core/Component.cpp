/*
 * Ties a component to its owner through a weak pointer that is locked on each use, since the owner
 * may already be gone. A behaviour keeps handles of the routines it started, so that destroying it
 * can stop them.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"

namespace engine {

std::shared_ptr<GameObject> Component::gameObject() const { return gameObject_.lock(); }

Transform* Component::transform() const {
    if (isDestroyed()) return nullptr;
    auto owner = gameObject_.lock();
    return owner && !owner->isDestroyed() ? owner->transform() : nullptr;
}

void Component::setName(std::string name) {
    // The owner hands the name on to all its components, this one included.
    if (auto owner = gameObject_.lock()) {
        owner->setName(std::move(name));
        return;
    }
    Object::setName(std::move(name));
}

void Behaviour::setEnabled(bool enabled) { Lifecycle::setEnabled(*this, enabled); }

RoutineHandle Behaviour::startRoutine(Routine routine) {
    auto owner = gameObject();
    if (isDestroyed() || !owner || !owner->activeInHierarchy()) {
        Log::error("Coroutine couldn't be started because the the game object '" + name() + "' is inactive!");
        return {};
    }
    // Finished handles are cleared out on each start, so the list does not grow with every routine
    // ever run.
    std::erase_if(routines_, [](const RoutineHandle& r) { return r.isDone(); });
    auto handle = Routines::start(std::move(routine), shared_from_this());
    if (!handle.isDone()) routines_.push_back(handle);
    return handle;
}

void Behaviour::stopRoutine(const RoutineHandle& routine) {
    auto it = std::find(routines_.begin(), routines_.end(), routine);
    if (it == routines_.end()) return;  // not ours
    routine.stop();
    routines_.erase(it);
}

void Behaviour::stopAllRoutines() {
    // Emptied before the first stop, so code that touches routines_ during a stop cannot disturb
    // this loop.
    auto routines = std::move(routines_);
    routines_.clear();
    for (const auto& routine : routines) routine.stop();
}

}  // namespace engine
