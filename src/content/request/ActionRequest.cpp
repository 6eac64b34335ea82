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
    request->subject_.reset();
    request->sendRequest();
    return request;
}

std::shared_ptr<ActionRequest> ActionRequest::completeAsync(std::shared_ptr<Request> subject) {
    auto request = pool().take();
    request->Reset();
    request->action = nullptr;
    request->subject_ = std::move(subject);
    request->sendRequest();
    return request;
}

void ActionRequest::onStart() {
    if (action) action();
    if (auto subject = std::move(subject_)) subject->complete();
    setResult(EResult::Success);
}

void ActionRequest::onComplete() {
    action = nullptr;
    subject_.reset();
    pool().put(std::static_pointer_cast<ActionRequest>(shared_from_this()));
}

}  // namespace content
