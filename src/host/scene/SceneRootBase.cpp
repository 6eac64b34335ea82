/*
 * Clears the tracked scene's Root on destruction, unless another root has replaced it.
 */
#include "host/scene/SceneRootBase.h"

#include "host/scene/Scene.h"

namespace host {

void SceneRootBase::onDestroy() {
    if (auto tracked = scene_.lock(); tracked && tracked->Root.get() == this) tracked->Root = nullptr;
}

}  // namespace host
