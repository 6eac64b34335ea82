#pragma once
// One queued HTTP request of the scripts: what to send and whom to tell.
#include <cstdint>
#include <string>

#include "engine/web/WebForm.h"
#include "bridge/LuaRef.h"
#include "bridge/LuaValue.h"

namespace net {

enum class ERequestMode : int32_t { Post = 0, Get = 1 };

// A Lua value as text in a query or form, as the servers have always received it: strings
// as they are, numbers in their shortest round-trip form (1, 0.5, 123456789012345),
// booleans as "True"/"False", nil as the empty text, anything else by its kind.
std::string requestText(const bridge::LuaValue& value);

class RequestInfo {
public:
    // Builds the POST form at once (JudgeMode).
    RequestInfo(std::string url, bridge::LuaTable tab, bridge::LuaFunction call, bridge::LuaTable self,
                bridge::LuaValue callParam, ERequestMode mode);

    bridge::LuaTable tab;
    bridge::LuaFunction call;
    bridge::LuaValue callParam;
    bridge::LuaTable self;
    std::string url;
    ERequestMode mode;
    engine::WebForm wwwForm;

    // For Post: one form field per key and value of `tab` (no fields for no table).
    void JudgeMode();
    // Calls `call` with `self` and `callParam` around the reply text, each only when present;
    // nothing without a callback. Lua errors are raised to the caller.
    void callBack(const bridge::LuaValue& webParam) const;
};

}  // namespace net
