#pragma once
// The scripts' HTTP queue: requests are sent one at a time, in the order issued, each
// waiting for its reply over later frames. A single-instance component.
//
// A request that never answers does not hold the queue for ever: the web layer's time-outs
// (WebSettings: connect, default 15 s, and stall, default 30 s without a byte moving) end it
// as a failure, whose callback gets nil like any other failure.
#include <deque>
#include <memory>
#include <string>

#include "engine/time/Routine.h"
#include "host/single/SingletonComponent.h"
#include "net/web/RequestInfo.h"

namespace net {

// The one operation WebRequestBase offers the host beside the queue.
class Interface {
public:
    virtual ~Interface() = default;
    virtual void send(const std::string& url) = 0;
};

class WebRequestBase final : public host::SingletonComponent<WebRequestBase>, public Interface {
public:
    static constexpr const char* kTypeName = "WebRequestBase";
    const char* typeName() const override { return kTypeName; }

    // A URL holding a NUL byte is refused (std::invalid_argument) and nothing is queued.
    void send(std::string url, RequestFields tab, RequestCallback call, ERequestMode mode);
    // Starts the waiting routine for the current request.
    void send(const std::string& url) override;

    // url + "?" + tableSplic(table, "&").
    static std::string urlSplic(const std::string& url, const RequestFields& table);
    // key=value pairs in the table's order, percent-encoded, joined by `splic`.
    static std::string tableSplic(const RequestFields& table, const std::string& splic);

    void requestNextInfo();

    const std::shared_ptr<RequestInfo>& currentRequest() const { return curRequestInfo; }
    size_t waiting() const { return questInfos.size(); }

private:
    engine::Routine webRequest(std::shared_ptr<RequestInfo> info);

    std::shared_ptr<RequestInfo> curRequestInfo;
    std::deque<std::shared_ptr<RequestInfo>> questInfos;
};

}  // namespace net
