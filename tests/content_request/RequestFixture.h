#pragma once
// Requests for driving the scheduler by hand, and a loading request with the registry and
// pool that every real loading class keeps. Steps can spend real time on the test clock
// to run the frame's budget out.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "content/ContentRuntime.h"
#include "content/request/LoadRequest.h"
#include "content/request/ObjectPool.h"
#include "content/request/RecycleBin.h"
#include "content/request/RequestScheduler.h"
#include "support/EngineTest.h"

namespace content::testing {

// A request whose steps the test supplies. The type name picks the scheduler queue.
class ProbeRequest : public Request {
public:
    explicit ProbeRequest(const char* type = "ProbeRequest") : type_(type) {}
    const char* typeName() const override { return type_; }

    std::function<void(ProbeRequest&)> startStep;
    std::function<void(ProbeRequest&)> updateStep;
    int starts = 0;
    int updates = 0;
    int completions = 0;

    void succeed() { setResult(EResult::Success); }

protected:
    void onStart() override {
        ++starts;
        if (startStep) startStep(*this);
    }
    void onUpdate() override {
        ++updates;
        if (updateStep) updateStep(*this);
    }
    void onComplete() override { ++completions; }

private:
    const char* type_;
};

// Shared by path like the real loading requests: completes as soon as it starts, unless
// `holdOpen` is set, and returns to its pool when the recycle bin disposes of it.
class ProbeLoadRequest : public LoadRequest {
public:
    const char* typeName() const override { return "ProbeLoadRequest"; }

    static std::shared_ptr<ProbeLoadRequest> load(const std::string& path) {
        auto& live = loaded();
        auto found = live.find(path);
        std::shared_ptr<ProbeLoadRequest> request;
        if (found != live.end()) {
            request = found->second;
        } else {
            request = pool().take();
            request->Reset();
            request->path = path;
            live[path] = request;
        }
        request->loadAsync();
        return request;
    }

    static std::map<std::string, std::shared_ptr<ProbeLoadRequest>>& loaded() {
        static std::map<std::string, std::shared_ptr<ProbeLoadRequest>> live;
        return live;
    }
    static ObjectPool<ProbeLoadRequest>& pool() {
        static auto* pool = new ObjectPool<ProbeLoadRequest>();
        return *pool;
    }

    bool holdOpen = false;
    int starts = 0;
    int disposals = 0;
    std::function<void(ProbeLoadRequest&)> disposeStep;

    void succeed() { setResult(EResult::Success); }

protected:
    void onStart() override {
        ++starts;
        if (!holdOpen) setResult(EResult::Success, "loaded " + path);
    }
    void onWaitForCompletion() override { setResult(EResult::Success, "waited " + path); }
    void onDispose() override {
        ++disposals;
        auto self = std::static_pointer_cast<ProbeLoadRequest>(shared_from_this());
        loaded().erase(path);
        pool().put(self);
        if (disposeStep) disposeStep(*this);
    }
};

// The engine with the content system's two per-frame components switched on (by the
// test, so that it can look at the moment before the scheduler starts).
class RequestTest : public EngineTest {
protected:
    RequestTest() { runtimes.add<content::ContentRuntime>(); }
    ~RequestTest() override { ProbeLoadRequest::loaded().clear(); }

    void enableComponents() {
        RequestScheduler::enable();
        RecycleBin::enable();
    }

    static std::shared_ptr<ProbeRequest> send(const char* type = "ProbeRequest") {
        auto request = std::make_shared<ProbeRequest>(type);
        request->sendRequest();
        return request;
    }

    // A step that spends `seconds` of real time on the test clock.
    std::function<void(ProbeRequest&)> spend(double seconds) {
        return [clock = clock, seconds](ProbeRequest&) { clock->advance(seconds); };
    }
};

}  // namespace content::testing
