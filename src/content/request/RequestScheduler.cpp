#include "content/request/RequestScheduler.h"

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/ContentParts.h"
#include "engine/time/Time.h"

namespace content {
namespace {

// Type names are the program's own, not outside input: the plain hash will do.
struct TypeNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

constexpr uint8_t kMaxRequestsAtStart = 30;
constexpr float kTimeSliceAtStart = 1.0f / 30;

struct SchedulerState {
    uint8_t maxRequests = 10;
    bool autoSlicing = true;
    float maxUpdateTimeSlice = 0;
    // Kept in double: a float of seconds since start-up is coarser than the budget itself
    // after a few days of running (its step reaches 1/16 s at 2^19 s).
    double frameStartTime = 0;
    std::unordered_map<std::string, std::unique_ptr<RequestQueue>, TypeNameHash, std::equal_to<>> byKey;
    std::vector<RequestQueue*> ordered;
    // Queues created since the last pass; they join the ordered list when the next begins,
    // so a queue created during a pass is not visited in it.
    std::deque<RequestQueue*> handOver;
    // Requests of one type tend to arrive together; type names are literals, so the same
    // pointer means the same queue and the lookup can be skipped.
    const char* lastTypeName = nullptr;
    RequestQueue* lastQueue = nullptr;
};

constinit engine::Owned<SchedulerState> owned{"the request scheduler", "content::ContentRuntime"};
SchedulerState& state() { return owned.current(); }

}  // namespace

engine::OwnedPart parts::scheduler() { return owned.create(); }

void RequestScheduler::enable() { instance()->setEnabled(true); }

void RequestScheduler::start() {
    auto& s = state();
    s.maxRequests = kMaxRequestsAtStart;
    s.autoSlicing = true;
    s.maxUpdateTimeSlice = kTimeSliceAtStart;
}

void RequestScheduler::enqueue(std::shared_ptr<Request> request) {
    if (!request) return;
    auto& s = state();
    const char* typeName = request->typeName();
    if (typeName != s.lastTypeName || !s.lastQueue) {
        std::string_view key = typeName;
        auto found = s.byKey.find(key);
        if (found == s.byKey.end()) {
            auto queue = std::make_unique<RequestQueue>(std::string(key), s.maxRequests);
            s.handOver.push_back(queue.get());
            found = s.byKey.emplace(std::string(key), std::move(queue)).first;
        }
        s.lastTypeName = typeName;
        s.lastQueue = found->second.get();
    }
    s.lastQueue->enqueue(std::move(request));
}

bool RequestScheduler::busy() {
    const auto& s = state();
    if (!s.autoSlicing) return false;
    return engine::Time::realtimeSinceStartup() - s.frameStartTime > static_cast<double>(s.maxUpdateTimeSlice);
}

bool RequestScheduler::working() {
    for (const auto& [key, queue] : state().byKey)
        if (queue->working()) return true;
    return false;
}

uint8_t RequestScheduler::maxRequests() { return state().maxRequests; }
void RequestScheduler::setMaxRequests(uint8_t value) { state().maxRequests = value; }
bool RequestScheduler::autoSlicing() { return state().autoSlicing; }
void RequestScheduler::setAutoSlicing(bool value) { state().autoSlicing = value; }
float RequestScheduler::maxUpdateTimeSlice() { return state().maxUpdateTimeSlice; }
void RequestScheduler::setMaxUpdateTimeSlice(float seconds) { state().maxUpdateTimeSlice = seconds; }
double RequestScheduler::frameStartTime() { return state().frameStartTime; }

void RequestScheduler::runFrame() {
    auto& s = state();
    s.frameStartTime = engine::Time::realtimeSinceStartup();
    while (!s.handOver.empty()) {
        s.ordered.push_back(s.handOver.front());
        s.handOver.pop_front();
    }
    // By index: the list only grows between passes, and queues are never removed.
    for (size_t i = 0; i < s.ordered.size(); ++i)
        if (!s.ordered[i]->update()) break;
}

RequestQueue* RequestScheduler::findQueue(std::string_view key) {
    auto& s = state();
    auto found = s.byKey.find(key);
    return found == s.byKey.end() ? nullptr : found->second.get();
}

}  // namespace content
