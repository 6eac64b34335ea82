#pragma once
// An engine with the fake web transport. Recording callbacks note each reply, tagged, in
// `calls` ("tag|reply", "tag|nil" for a failure).
#include <memory>
#include <string>
#include <vector>

#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "net/web/RequestInfo.h"
#include "support/EngineTest.h"

class NetTest : public EngineTest {
protected:
    NetTest() { engine::WebRequests::setTransport(fake); }
    // Requests end while their recorders can still note them.
    ~NetTest() override { engine::WebRequests::abortAll(); }

    net::RequestCallback recorder(const std::string& tag = "cb") {
        return [this, tag](const std::optional<std::string>& reply) { notes.push_back(tag + "|" + reply.value_or("nil")); };
    }
    std::string calls() const {
        std::string joined;
        for (const auto& note : notes) joined += (joined.empty() ? "" : ";") + note;
        return joined;
    }

    std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
    std::vector<std::string> notes;
};
