#pragma once
// An engine with the fake web transport and a Lua state for the tables and callbacks that
// scripts hand to the HTTP service. Callbacks record their arguments in the global "calls".
#include <memory>
#include <string>

#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "bridge/BridgeRuntime.h"
#include "bridge/LuaState.h"
#include "support/EngineTest.h"

class NetTest : public EngineTest {
protected:
    NetTest() {
        runtimes.add<bridge::BridgeRuntime>();  // the script error report the callbacks' guard feeds
        engine::WebRequests::setTransport(fake);
        lua.doString("calls = {}");
    }
    // Requests end while the callbacks' VM is still there.
    ~NetTest() override { engine::WebRequests::abortAll(); }

    bridge::LuaValue eval(const std::string& code) {
        auto results = lua.doString("return " + code);
        return results.empty() ? bridge::LuaValue() : results.front();
    }
    bridge::LuaTable table(const std::string& code) { return eval(code).asTable(); }
    // A callback that appends its arguments, joined by "|" (nil as "nil"), to `calls`.
    bridge::LuaFunction recorder(const std::string& tag = "cb") {
        return eval("function(...) local parts = {'" + tag + "'} for i = 1, select('#', ...) do "
                    "local v = select(i, ...) parts[#parts + 1] = type(v) == 'table' and (v.name or 'table') "
                    "or tostring(v) end calls[#calls + 1] = table.concat(parts, '|') end")
            .asFunction();
    }
    std::string calls() {
        return eval("table.concat(calls, ';')").asString();
    }

    std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
    bridge::LuaState lua;
};
