#pragma once
// A request that runs one callback from the scheduler: deferred work that must not run
// inside the caller's own call (announcing a completion again, for instance).
// Instances come from a pool and return to it when they complete.
#include <functional>
#include <memory>

#include "content/request/ObjectPool.h"
#include "content/request/Request.h"

namespace content {

class ActionRequest final : public Request {
public:
    static constexpr const char* kTypeName = "ActionRequest";
    const char* typeName() const override { return kTypeName; }

    std::function<void()> action;

    // Takes an idle instance, clears its callbacks, stores `action` and sends it. When the
    // scheduler starts it, it calls `action` (if any) and succeeds.
    static std::shared_ptr<ActionRequest> callAsync(std::function<void()> action);
    // The same for the commonest action, announcing `subject`'s completion again: the
    // subject is held directly rather than captured in a std::function (no allocation).
    static std::shared_ptr<ActionRequest> completeAsync(std::shared_ptr<Request> subject);

    static ObjectPool<ActionRequest>& pool();

protected:
    void onStart() override;
    // Back into the pool. The action is dropped first, so that an idle instance does not
    // keep alive whatever the action captured (a loading request, typically).
    void onComplete() override;

private:
    std::shared_ptr<Request> subject_;
};

}  // namespace content
