// The scheduler's overhead per frame with 10,000 trivial requests queued in one queue.
// Each pair compares the scheduler's pass with the physical limit: a plain loop making
// the same virtual calls on the same requests. Compare the lines of one run.
//
// The budget is tested as in the product (a clock read after every start and completion)
// but set high enough never to end a pass early.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/ContentRuntime.h"
#include "content/request/RequestScheduler.h"
#include "engine/EngineRuntime.h"

namespace {

using content::Request;
using content::RequestScheduler;

constexpr int kRequests = 10'000;

// Never completes: stays queued or in progress, so every frame sees the same load.
class IdleRequest final : public Request {
public:
    const char* typeName() const override { return "IdleRequest"; }
    int updates = 0;
    void step() { onUpdate(); }

protected:
    void onUpdate() override { ++updates; }
};

// Completes as soon as it starts.
class InstantRequest final : public Request {
public:
    const char* typeName() const override { return "InstantRequest"; }

protected:
    void onStart() override { setResult(EResult::Success); }
};

// A fresh engine and content system with the scheduler set for the run.
struct PreparedScheduler {
    explicit PreparedScheduler(uint8_t maxRequests) {
        RequestScheduler::setMaxRequests(maxRequests);
        RequestScheduler::setMaxUpdateTimeSlice(1e9f);
    }
    engine::EngineRuntime engine;
    content::ContentRuntime content;
};

std::vector<std::shared_ptr<IdleRequest>> sendIdle() {
    std::vector<std::shared_ptr<IdleRequest>> requests;
    for (int i = 0; i < kRequests; ++i) {
        requests.push_back(std::make_shared<IdleRequest>());
        requests.back()->sendRequest();
    }
    return requests;
}

// 30 in progress (the product's limit), 9,970 waiting.
void SchedulerFrame_LimitedQueue(benchmark::State& state) {
    PreparedScheduler scheduler(30);
    auto requests = sendIdle();
    RequestScheduler::runFrame();
    for (auto _ : state) RequestScheduler::runFrame();
}
BENCHMARK(SchedulerFrame_LimitedQueue);

// All 10,000 in progress (a queue without a limit): one update each per frame.
void SchedulerFrame_UnlimitedQueue(benchmark::State& state) {
    PreparedScheduler scheduler(0);
    auto requests = sendIdle();
    RequestScheduler::runFrame();
    for (auto _ : state) RequestScheduler::runFrame();
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(SchedulerFrame_UnlimitedQueue);

void BareLoop_UnlimitedQueue(benchmark::State& state) {
    std::vector<std::shared_ptr<IdleRequest>> requests;
    for (int i = 0; i < kRequests; ++i) requests.push_back(std::make_shared<IdleRequest>());
    for (auto _ : state) {
        for (auto& request : requests)
            if (!request->isDone()) request->step();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BareLoop_UnlimitedQueue);

// 10,000 requests sent, started, completed and dropped in one frame.
void SchedulerFrame_CompleteAll(benchmark::State& state) {
    PreparedScheduler scheduler(0);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) std::make_shared<InstantRequest>()->sendRequest();
        RequestScheduler::runFrame();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(SchedulerFrame_CompleteAll);

void BareLoop_CompleteAll(benchmark::State& state) {
    std::vector<std::shared_ptr<Request>> requests;
    requests.reserve(kRequests);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) requests.push_back(std::make_shared<InstantRequest>());
        for (auto& request : requests) {
            request->start();
            request->complete();
        }
        requests.clear();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BareLoop_CompleteAll);

}  // namespace
