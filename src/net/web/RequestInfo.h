#pragma once
// One queued HTTP request of the scripts: what to send and whom to tell.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/WebForm.h"

namespace net {

enum class ERequestMode : int32_t { Post = 0, Get = 1 };

// The request parameters as texts, keys and values in the caller's order.
using RequestFields = std::vector<std::pair<std::string, std::string>>;

// Hears the reply text, or none when the request failed.
using RequestCallback = std::function<void(const std::optional<std::string>& reply)>;

// A number as text in a query or form, as the servers have always received it: the
// shortest round-trip form (1, 0.5, 123456789012345).
std::string requestNumberText(double n);
// A boolean as "True" or "False".
inline std::string requestBooleanText(bool b) { return b ? "True" : "False"; }

class RequestInfo {
public:
    // Builds the POST form at once (JudgeMode).
    RequestInfo(std::string url, RequestFields tab, RequestCallback call, ERequestMode mode);

    RequestFields tab;
    RequestCallback call;
    std::string url;
    ERequestMode mode;
    engine::WebForm wwwForm;

    // For Post: one form field per key and value of `tab`.
    void JudgeMode();
    // Hands the reply to `call`; nothing without a callback. Errors reach the caller.
    void callBack(const std::optional<std::string>& webParam) const;
};

}  // namespace net
