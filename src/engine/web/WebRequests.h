#pragma once
// The registry of web requests in flight, the transport they are sent on and the transport
// settings. Main thread only.
//
// poll() refreshes every request in flight. The first send adds it to the player loop's
// EarlyUpdate phase, so requests completed meanwhile are seen as done by that frame's
// updates and routines. Requests still in flight when the engine's owner goes are aborted.
#include <chrono>
#include <cstddef>
#include <memory>

#include "engine/web/WebTypes.h"

namespace engine {

class WebRequest;
class WebTransport;

class WebRequests {
public:
    static void poll();
    // Blocks until a transfer has ended since the last poll(), or `timeout` has passed: for
    // a host with nothing else to do until then (an unpaced frame loop, a blocking wait),
    // instead of polling in a spin.
    static void waitForTransferEnd(std::chrono::microseconds timeout);
    // Transports' side (WebTransfer): a transfer has just ended. Any thread.
    static void noteTransferEnded();

    // Requests sent from now on use `transport`; null goes back to the libcurl transport.
    // Requests already in flight stay on theirs.
    static void setTransport(std::shared_ptr<WebTransport> transport);
    static std::shared_ptr<WebTransport> transport();

    static const WebSettings& settings();
    static void setSettings(const WebSettings& settings);

    // Sent and not yet seen done by poll().
    static size_t inFlight();
    // Between frames: polls at every transfer end (at least every 100 µs) until nothing is
    // in flight or `timeout` has passed (a transfer that hangs), so that the next frame sees
    // done what finished meanwhile. A frame loop that runs unpaced calls it where it must not
    // depend on how fast the transport's thread happens to be.
    static void awaitInFlight(std::chrono::steady_clock::duration timeout);
    static void abortAll();

private:
    friend class WebRequest;
    static void track(const std::shared_ptr<WebRequest>& request);
};

}  // namespace engine
