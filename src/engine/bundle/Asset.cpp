/*
 * Frees an asset's content once, even if it is marked destroyed again.
 */
#include "engine/bundle/Asset.h"

namespace engine {

void Asset::markDestroyed() {
    if (isDestroyed()) return;
    Object::markDestroyed();
    releaseContent();
}

}  // namespace engine
