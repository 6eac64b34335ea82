#include "engine/web/WebRequests.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/EngineParts.h"
#include "engine/time/Player.h"
#include "engine/web/CurlTransport.h"
#include "engine/web/WebRequest.h"

namespace engine {
namespace {

struct Registry {
    std::vector<std::weak_ptr<WebRequest>> inFlight;
    std::shared_ptr<WebTransport> transport;
    WebSettings settings;
    int playerSystem = 0;  // the poll's id in the player loop; 0: not added yet

    Registry() = default;
    Registry(Registry&&) = default;
    Registry& operator=(Registry&&) = default;
    // Requests still in flight when the engine goes are aborted: their transfers stop.
    ~Registry() {
        for (const auto& weak : std::exchange(inFlight, {}))
            if (auto request = weak.lock()) request->abort();
    }
};

constinit Owned<Registry> owned{"the web request registry", "engine::EngineRuntime"};
Registry& registry() { return owned.current(); }

// Ends of transfers, counted for waitForTransferEnd(); written from the transport's threads.
struct Ends {
    std::mutex mutex;
    std::condition_variable ended;
    uint64_t count = 0;
    uint64_t seenByPoll = 0;
};

Ends& ends() {
    static Ends* instance = new Ends();  // transports may still end transfers at exit
    return *instance;
}

// Made on first use and kept for the process: its thread stops at exit.
std::shared_ptr<WebTransport> curlTransport() {
    static const std::shared_ptr<WebTransport> instance = std::make_shared<CurlTransport>();
    return instance;
}

void pollEveryFrame() {
    auto& id = registry().playerSystem;
    if (id == 0) id = Player::addSystem(PlayerPhase::EarlyUpdate, [] { WebRequests::poll(); });
}

}  // namespace

OwnedPart parts::webRequests() { return owned.create(); }

void WebRequests::poll() {
    {
        std::lock_guard lock(ends().mutex);
        ends().seenByPoll = ends().count;
    }
    // Refreshing runs no callbacks, so the list cannot change underneath.
    auto& list = registry().inFlight;
    std::erase_if(list, [](const std::weak_ptr<WebRequest>& weak) {
        const auto request = weak.lock();
        if (!request) return true;
        request->refresh();
        return request->isDone();
    });
}

void WebRequests::waitForTransferEnd(std::chrono::microseconds timeout) {
    std::unique_lock lock(ends().mutex);
    ends().ended.wait_for(lock, timeout, [] { return ends().count != ends().seenByPoll; });
}

void WebRequests::noteTransferEnded() {
    {
        std::lock_guard lock(ends().mutex);
        ++ends().count;
    }
    ends().ended.notify_all();
}

void WebRequests::setTransport(std::shared_ptr<WebTransport> transport) {
    registry().transport = std::move(transport);
}

std::shared_ptr<WebTransport> WebRequests::transport() {
    auto& current = registry().transport;
    return current ? current : curlTransport();
}

const WebSettings& WebRequests::settings() { return registry().settings; }

void WebRequests::setSettings(const WebSettings& settings) { registry().settings = settings; }

size_t WebRequests::inFlight() {
    auto& list = registry().inFlight;
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& weak) {
        const auto request = weak.lock();
        return request && !request->isDone();
    }));
}

void WebRequests::awaitInFlight(std::chrono::steady_clock::duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        waitForTransferEnd(std::chrono::microseconds(100));
        poll();
    }
}

void WebRequests::abortAll() {
    // abort() leaves the list alone; take a copy of the owners first.
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const auto& weak : registry().inFlight) {
        if (auto request = weak.lock()) requests.push_back(std::move(request));
    }
    for (const auto& request : requests) request->abort();
    registry().inFlight.clear();
}

void WebRequests::track(const std::shared_ptr<WebRequest>& request) {
    pollEveryFrame();
    registry().inFlight.push_back(request);
}

}  // namespace engine
