#include "net/web/RequestInfo.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "bridge/Stack.h"

namespace net {

namespace {

// The shortest text that reads back as the same number. Whole numbers below 2^53 (ids,
// counts) are written out in full, never in exponent form.
std::string numberText(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    char text[32];
    std::to_chars_result written;
    if (std::trunc(n) == n && std::fabs(n) < 9007199254740992.0) {
        written = std::to_chars(text, text + sizeof text, static_cast<int64_t>(n));
    } else {
        written = std::to_chars(text, text + sizeof text, n);
    }
    return std::string(text, written.ptr);
}

}  // namespace

std::string requestText(const bridge::LuaValue& value) {
    using Kind = bridge::LuaValue::Kind;
    switch (value.kind()) {
        case Kind::Nil: return "";
        case Kind::Boolean: return value.asBool() ? "True" : "False";
        case Kind::String: return value.asString();
        case Kind::Number: return numberText(value.asNumber());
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
