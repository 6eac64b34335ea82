/*
 * Keeps the single initialization request and passes its work to a pluggable handler. The first
 * initializeAsync() creates, stores and sends the request; onStart() and onUpdate() forward to the
 * handler, which sets the result, and onComplete() publishes the version list's text. The factory,
 * the listener and the request live together in one InitializeState.
 */
#include "content/init/InitializeRequest.h"

#include "content/ContentParts.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/init/RuntimeInitializeHandler.h"
#include "content/request/ActionRequest.h"
#include "engine/time/Time.h"

namespace content {
namespace {

InitializeRequest::HandlerFactory runtimeFactory() {
    return [] { return std::make_unique<RuntimeInitializeHandler>(); };
}

struct InitializeState {
    std::shared_ptr<InitializeRequest> _initializeRquest;
    InitializeRequest::HandlerFactory createHandler = runtimeFactory();
    std::function<void(const std::string&)> versionShown;
};

constinit engine::Owned<InitializeState> owned{"the initialization", "content::ContentRuntime"};
InitializeState& state() { return owned.current(); }

}  // namespace

engine::OwnedPart parts::initialize() { return owned.create(); }

// Handed out by reference so that it can be replaced. The constructor reads it, so a replacement
// must be in place before the first initializeAsync().
InitializeRequest::HandlerFactory& InitializeRequest::createHandler() { return state().createHandler; }

std::function<void(const std::string&)>& InitializeRequest::versionShown() { return state().versionShown; }

InitializeRequest::InitializeRequest() {
    if (const auto& factory = createHandler()) initializeHandler = factory();
    // An empty factory and one that returns null both end here, so onStart() and onUpdate() can
    // use the handler unchecked.
    if (!initializeHandler) initializeHandler = std::make_unique<RuntimeInitializeHandler>();
}

std::shared_ptr<InitializeRequest> InitializeRequest::instance() { return state()._initializeRquest; }

std::shared_ptr<InitializeRequest> InitializeRequest::initializeAsync(Callback completed) {
    auto& s = state();
    if (!s._initializeRquest) {
        s._initializeRquest = std::make_shared<InitializeRequest>();
        // Attached before sending, so the callback is in place however soon the request completes.
        if (completed) s._initializeRquest->completeAction.push_back(std::move(completed));
        s._initializeRquest->sendRequest();
    } else if (s._initializeRquest->isDone()) {
        // The queued action holds a weak pointer, so it does not extend the request's life and
        // does nothing if the request is gone by then.
        std::weak_ptr<InitializeRequest> request = s._initializeRquest;
        ActionRequest::callAsync([request] {
            if (auto held = request.lock()) held->complete();
        });
    }
    return s._initializeRquest;
}

void InitializeRequest::onStart() {
    initializeHandler->onStart(*this);
    _startTime = static_cast<float>(engine::Time::realtimeSinceStartup());
}

void InitializeRequest::onUpdate() { initializeHandler->onUpdate(*this); }

void InitializeRequest::onComplete() {
    // The text form sorts the list by name: lookups walk the groups in that order from now on.
    std::string text = Assets::versions() ? Assets::versions()->ToString() : std::string();
    if (const auto& shown = versionShown()) shown(text);
}

}  // namespace content
