#pragma once
// The scheduler's queue for one request type: requests not yet started (first in, first
// out) and requests in progress (in start order), with a limit on how many run at once.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/request/Request.h"

namespace content {

class RequestQueue {
public:
    RequestQueue(std::string key, uint8_t maxRequests) : maxRequests(maxRequests), key_(std::move(key)) {}

    const std::string& key() const { return key_; }
    // Requests in progress at once; 0 means unlimited.
    uint8_t maxRequests = 10;

    // While the queue's own pass runs, slots of requests already completed in that pass
    // are empty; they are closed when the pass ends.
    const std::vector<std::shared_ptr<Request>>& processing() const { return processing_; }
    const std::deque<std::shared_ptr<Request>>& queue() const { return queue_; }
    bool working() const { return !queue_.empty() || !processing_.empty(); }

    void enqueue(std::shared_ptr<Request> request) { queue_.push_back(std::move(request)); }

    // One frame's pass: start what the limit allows, then complete finished requests and
    // advance the others. False when the scheduler's time budget ran out, which ends the
    // frame's pass over the queues.
    bool update();

private:
    bool startWaiting();
    bool advanceProcessing();

    std::string key_;
    std::vector<std::shared_ptr<Request>> processing_;
    std::deque<std::shared_ptr<Request>> queue_;
};

}  // namespace content
