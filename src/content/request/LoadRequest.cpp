#include "content/request/LoadRequest.h"

#include <memory>

#include <fmt/format.h>

#include "content/config/ContentLog.h"
#include "content/request/ActionRequest.h"
#include "content/request/RecycleBin.h"

namespace content {

void LoadRequest::loadAsync() {
    if (_referenceCount <= 0) {
        sendRequest();
        RecycleBin::cancelRecycle(this);
    } else if (isDone()) {
        // The new holder's callbacks are appended after this call returns; announcing the
        // completion again from the scheduler lets them hear of it.
        ActionRequest::completeAsync(shared_from_this());
    }
    ++_referenceCount;
}

void LoadRequest::release() {
    if (_referenceCount <= 0) {
        contentLog(engine::LogSeverity::Error,
                   fmt::format("release {0} {1} too many times {2}.", typeName(), path, _referenceCount));
        return;
    }
    if (--_referenceCount == 0)
        RecycleBin::recycleAsync(std::static_pointer_cast<LoadRequest>(shared_from_this()));
}

void LoadRequest::waitForCompletion() {
    start();
    if (isDone()) return;
    onWaitForCompletion();
}

}  // namespace content
