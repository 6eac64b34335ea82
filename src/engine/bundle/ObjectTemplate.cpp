/*
 * Copies the kept tree while the template lives; releasing the content destroys the tree at once
 * and drops the root, after which instantiate logs an error and returns null.
 */
#include "engine/bundle/ObjectTemplate.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/log/Log.h"

namespace engine {

std::shared_ptr<GameObject> ObjectTemplate::instantiate(Transform* parent, bool worldPositionStays) const {
    if (isDestroyed() || isNull(root_)) {
        Log::error("The object you want to instantiate is null.");
        return nullptr;
    }
    // The qualification is needed because the member function hides the free one.
    return engine::instantiate(*root_, parent, worldPositionStays);
}

void ObjectTemplate::releaseContent() {
    if (root_) ObjectDestroyer::destroyNow(*root_);
    root_.reset();
}

}  // namespace engine
