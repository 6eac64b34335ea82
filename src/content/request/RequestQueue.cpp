#include "content/request/RequestQueue.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "content/request/RequestScheduler.h"
#include "engine/log/Log.h"

namespace content {
namespace {

// A request whose own step throws is a fault in that request: it is logged and the request
// fails with the message, instead of throwing again every frame or stalling its queue.
template <class Step>
void runStep(Request& request, Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        engine::Log::exception(error);
        request.setResult(Request::EResult::Failed, error.what());
    } catch (...) {
        engine::Log::exception("unknown exception in a request step");
        request.setResult(Request::EResult::Failed, "unknown exception");
    }
}

}  // namespace

bool RequestQueue::update() {
    if (!startWaiting()) return false;
    return advanceProcessing();
}

bool RequestQueue::startWaiting() {
    while (!queue_.empty() && (maxRequests == 0 || processing_.size() < maxRequests)) {
        processing_.push_back(std::move(queue_.front()));
        queue_.pop_front();
        // A request sent again while already started (or complete) is not started again.
        // processing_ holds it through the start (only the advance phase drops entries), so
        // no second reference is taken.
        Request& request = *processing_.back();
        runStep(request, [&] { request.start(); });
        if (RequestScheduler::busy()) return false;
    }
    return true;
}

bool RequestQueue::advanceProcessing() {
    // One compacting walk: finished requests drop out in place, the rest keep their order.
    // Only the start phase adds to processing_, so the walk's bounds hold while requests
    // and their callbacks run.
    size_t kept = 0;
    size_t next = 0;
    bool budgetLeft = true;
    const size_t count = processing_.size();
    while (next < count) {
        if (processing_[next]->isDone()) {
            auto finished = std::move(processing_[next]);
            ++next;
            finished->complete();
            if (RequestScheduler::busy()) {
                budgetLeft = false;
                break;
            }
        } else {
            if (kept != next) processing_[kept] = std::move(processing_[next]);
            Request& request = *processing_[kept];
            ++kept;
            ++next;
            runStep(request, [&] { request.update(); });
        }
    }
    // Requests not reached this frame keep their places behind the ones kept.
    auto tail = std::move(processing_.begin() + static_cast<std::ptrdiff_t>(next), processing_.end(),
                          processing_.begin() + static_cast<std::ptrdiff_t>(kept));
    processing_.erase(tail, processing_.end());
    return budgetLeft;
}

}  // namespace content
