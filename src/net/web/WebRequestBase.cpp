/*
 * Runs HTTP requests one after another from a queue. The four-argument send() appends a request
 * and starts it if none is current; webRequest() awaits the reply, runs the callback, then calls
 * requestNextInfo() to take the next. A set curRequestInfo marks the queue as busy.
 */
#include "net/web/WebRequestBase.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebUrl.h"

namespace net {

void WebRequestBase::send(std::string url, RequestFields tab, RequestCallback call, ERequestMode mode) {
    // The transport reads the URL as a C string: past a NUL it would send another request.
    if (url.find('\0') != std::string::npos)
        throw std::invalid_argument("WebRequestProxy: the URL holds a NUL byte; nothing is sent");
    // The query must be built before the next line moves `tab` away. An empty table still adds the
    // "?".
    if (mode == ERequestMode::Get) url = urlSplic(url, tab);
    questInfos.push_back(std::make_shared<RequestInfo>(std::move(url), std::move(tab), std::move(call), mode));
    if (!curRequestInfo) requestNextInfo();
}

std::string WebRequestBase::urlSplic(const std::string& url, const RequestFields& table) {
    return url + "?" + tableSplic(table, "&");
}

std::string WebRequestBase::tableSplic(const RequestFields& table, const std::string& splic) {
    std::string text;
    for (const auto& [key, value] : table) {
        text += splic;
        text += engine::escapeUrlComponent(key);
        text += "=";
        text += engine::escapeUrlComponent(value);
    }
    // Every pair was written with the separator in front, so the first one is cut: "&a=1&b=2"
    // becomes "a=1&b=2".
    if (!text.empty()) text.erase(0, splic.size());
    return text;
}

void WebRequestBase::requestNextInfo() {
    if (questInfos.empty()) return;
    curRequestInfo = questInfos.front();
    questInfos.pop_front();
    send(curRequestInfo->url);
}

// The argument is ignored; the address comes from curRequestInfo.
void WebRequestBase::send(const std::string&) {
    if (!curRequestInfo) return;
    startRoutine(webRequest(curRequestInfo));
}

engine::Routine WebRequestBase::webRequest(std::shared_ptr<RequestInfo> info) {
    // The request lives in this frame: abandoning the routine releases (and aborts) it.
    std::shared_ptr<engine::WebRequest> request = info->mode == ERequestMode::Get
                                                      ? engine::WebRequest::get(info->url)
                                                      : engine::WebRequest::post(info->url, info->wwwForm);
    request->send();
    co_await request;
    std::optional<std::string> reply;
    if (request->isSuccess()) reply = request->text();
    // A failing callback must not stop the queue.
    engine::Log::guarded([&] { info->callBack(reply); }, "unknown exception in a WebRequestProxy callback");
    // Cleared only after the callback, so a request the callback issues is queued behind those
    // already waiting instead of starting at once.
    if (curRequestInfo == info) curRequestInfo.reset();
    request.reset();
    requestNextInfo();
}

}  // namespace net
