#include "net/web/RequestInfo.h"

#include <cmath>
#include <cstdio>

#include "script/bridge/Stack.h"

namespace net {

std::string requestText(const bridge::LuaValue& value) {
    using Kind = bridge::LuaValue::Kind;
    switch (value.kind()) {
        case Kind::Nil: return "";
        case Kind::Boolean: return value.asBool() ? "true" : "false";
        case Kind::String: return value.asString();
        case Kind::Number: {
            double n = value.asNumber();
            char text[40];
            std::snprintf(text, sizeof text, "%.14g", n);  // as Lua's tostring prints it
            return text;
        }
        case Kind::Table: return "table";
        case Kind::Function: return "function";
        case Kind::Object: return "userdata";
        default: return "";
    }
}

RequestInfo::RequestInfo(std::string url_, bridge::LuaTable tab_, bridge::LuaFunction call_, bridge::LuaTable self_,
                         bridge::LuaValue callParam_, ERequestMode mode_)
    : tab(std::move(tab_)),
      call(std::move(call_)),
      callParam(std::move(callParam_)),
      self(std::move(self_)),
      url(std::move(url_)),
      mode(mode_) {
    JudgeMode();
}

void RequestInfo::JudgeMode() {
    if (mode != ERequestMode::Post || tab.isNil()) return;
    tab.forEachPair([this](const bridge::LuaValue& key, const bridge::LuaValue& value) {
        wwwForm.add(requestText(key), requestText(value));
    });
}

void RequestInfo::callBack(const bridge::LuaValue& webParam) const {
    if (call.isNil()) return;
    const bool hasSelf = !self.isNil();
    const bool hasParam = !callParam.isNil();
    if (hasSelf && hasParam) call.call(self, webParam, callParam);
    else if (hasParam) call.call(webParam, callParam);
    else if (hasSelf) call.call(self, webParam);
    else call.call(webParam);
}

}  // namespace net
