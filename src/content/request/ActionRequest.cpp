/*
 * Runs a stored action, or completes a held subject, when the scheduler starts the request. Both
 * factories take a pooled instance, reset it, set both payload fields and send it; onStart() does
 * the work and sets Success, and onComplete() empties the fields and returns the instance to the
 * pool.
 */
#include "content/request/ActionRequest.h"

#include <utility>

#include "content/ContentParts.h"

namespace content {

namespace {
constinit engine::Owned<ObjectPool<ActionRequest>> ownedPool{"the action request pool", "content::ContentRuntime"};
}  // namespace

engine::OwnedPart parts::actionRequestPool() { return ownedPool.create(); }

ObjectPool<ActionRequest>& ActionRequest::pool() { return ownedPool.current(); }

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
    // Each factory clears the payload that the other one sets, because onStart() acts on whichever
    // field is filled.
    request->action = nullptr;
    request->subject_ = std::move(subject);
    request->sendRequest();
    return request;
}

void ActionRequest::onStart() {
    if (action) action();
    // Moved into a local, which empties subject_ and holds the subject until complete() returns.
    if (auto subject = std::move(subject_)) subject->complete();
    setResult(EResult::Success);
}

void ActionRequest::onComplete() {
    action = nullptr;
    subject_.reset();
    pool().put(std::static_pointer_cast<ActionRequest>(shared_from_this()));
}

}  // namespace content
