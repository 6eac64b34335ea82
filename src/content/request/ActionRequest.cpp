#include "content/request/ActionRequest.h"

#include <utility>

namespace content {

ObjectPool<ActionRequest>& ActionRequest::pool() {
    // Never destroyed: requests may still be returned to it while the process exits.
    static auto* pool = new ObjectPool<ActionRequest>();
    return *pool;
}

std::shared_ptr<ActionRequest> ActionRequest::callAsync(std::function<void()> action) {
    auto request = pool().take();
    request->Reset();
    request->action = std::move(action);
    request->sendRequest();
    return request;
}

void ActionRequest::onStart() {
    if (action) action();
    setResult(EResult::Success);
}

void ActionRequest::onComplete() {
    action = nullptr;
    pool().put(std::static_pointer_cast<ActionRequest>(shared_from_this()));
}

}  // namespace content
