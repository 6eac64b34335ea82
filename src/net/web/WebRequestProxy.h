#pragma once
// The scripts' entry to HTTP: queues GET and POST requests on WebRequestBase. The script
// binding turns the scripts' parameter table into fields and their callback (with its
// `self` and `callParam`) into the request's callback.
#include <string>

#include "net/web/RequestInfo.h"

namespace net {

class WebRequestProxy {
public:
    static void sendGet(const std::string& url, RequestFields sendData, RequestCallback call);
    static void sendPost(const std::string& url, RequestFields sendData, RequestCallback call);
};

}  // namespace net
