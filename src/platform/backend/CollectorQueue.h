#pragma once
// Events waiting for the analytics collector: kept on disk in the data directory, so a restart
// loses nothing, and sent in batches by HTTP POST (one JSON object per line). A batch leaves
// the queue only once the collector has answered 2xx; a failed batch is sent again after a
// growing pause. At most `maxEvents` wait: past that the oldest are dropped, with a warning.
// Main thread only; frame() never waits on the network.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace engine {
class WebRequest;
}

namespace platform {

struct CollectorSettings {
    std::string url;
    size_t batchSize = 50;
    double flushSeconds = 2;     // a batch goes out at most this often
    double retrySeconds = 2;     // first pause after a failure, doubled up to maxRetrySeconds
    double maxRetrySeconds = 60;
    size_t maxEvents = 10000;
};

class CollectorQueue {
public:
    CollectorQueue(CollectorSettings settings, std::string queuePath);
    ~CollectorQueue();

    void push(const std::string& jsonLine);
    void frame();
    size_t pending() const { return pending_.size(); }
    bool sending() const { return inFlight_ != nullptr; }

private:
    void load();
    void rewrite();
    void startBatch(double now);

    CollectorSettings settings_;
    std::string path_;
    std::deque<std::string> pending_;
    std::shared_ptr<engine::WebRequest> inFlight_;
    size_t inFlightCount_ = 0;
    double nextAttempt_ = 0;
    double pause_ = 0;
    size_t dropped_ = 0;
};

}  // namespace platform
