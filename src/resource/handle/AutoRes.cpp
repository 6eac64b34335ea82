/*
 * Disposal and destruction share mark(), which does nothing once the sign has been let go.
 */
#include "resource/handle/AutoRes.h"

namespace resource {

AutoRes::~AutoRes() {
    if (!isDisposed_) mark();
}

void AutoRes::Dispose() {
    if (isDisposed_) return;
    isDisposed_ = true;
    mark();
}

void AutoRes::mark() {
    if (!assetSign_) return;
    assetSign_->setSign(1);
    assetSign_.reset();
}

}  // namespace resource
