/*
 * Forwards both kinds of request to the one WebRequestBase queue, so GET and POST share a single
 * order and differ only in the mode.
 */
#include "net/web/WebRequestProxy.h"

#include "net/web/WebRequestBase.h"

namespace net {

void WebRequestProxy::sendGet(const std::string& url, RequestFields sendData, RequestCallback call) {
    WebRequestBase::Instance()->send(url, std::move(sendData), std::move(call), ERequestMode::Get);
}

void WebRequestProxy::sendPost(const std::string& url, RequestFields sendData, RequestCallback call) {
    WebRequestBase::Instance()->send(url, std::move(sendData), std::move(call), ERequestMode::Post);
}

}  // namespace net
