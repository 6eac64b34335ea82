#include "content/request/Request.h"

#include <exception>
#include <utility>

#include "content/request/RequestScheduler.h"
#include "engine/log/Log.h"

namespace content {
namespace {

// Completion is a notification: one faulty listener must not keep the others from hearing
// of it, nor leave the scheduler half-way through its pass.
template <class Call>
void notifyGuarded(Call&& call) {
    engine::Log::guarded(std::forward<Call>(call), "unknown exception in a completion callback");
}

}  // namespace

void Request::sendRequest() { RequestScheduler::enqueue(shared_from_this()); }

void Request::start() {
    if (status_ != EStatus::Wait) return;
    status_ = EStatus::Processing;
    onStart();
}

void Request::setResult(EResult result, std::string msg) {
    progress = 1;
    result_ = result;
    error_ = std::move(msg);
    status_ = result == EResult::Default ? EStatus::Wait : EStatus::Complete;
}

void Request::complete() {
    notifyGuarded([this] { onComplete(); });
    // Taking the held callbacks out first is what "remove exactly those" means: whatever is
    // appended meanwhile (or cleared by Reset) is left as it is for the next completion.
    // The local reference keeps this request alive even if a callback drops the last other.
    auto self = weak_from_this().lock();
    auto held = std::move(completeAction);
    completeAction.clear();
    for (auto& callback : held)
        if (callback) notifyGuarded([&] { callback(*this); });
    // The emptied list goes back for the next completion: a pooled request then takes its
    // next callback without allocating.
    held.clear();
    if (completeAction.empty()) completeAction.swap(held);
}

void Request::Reset() {
    completeAction.clear();
    status_ = EStatus::Wait;
}

const char* toString(Request::EStatus status) {
    switch (status) {
        case Request::EStatus::Wait: return "Wait";
        case Request::EStatus::Processing: return "Processing";
        case Request::EStatus::Complete: return "Complete";
    }
    return "?";
}

const char* toString(Request::EResult result) {
    switch (result) {
        case Request::EResult::Default: return "Default";
        case Request::EResult::Success: return "Success";
        case Request::EResult::Failed: return "Failed";
        case Request::EResult::Cancelled: return "Cancelled";
    }
    return "?";
}

}  // namespace content
