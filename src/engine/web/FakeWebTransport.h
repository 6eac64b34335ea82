#pragma once
// An in-memory transport for tests of code that makes web requests: canned answers by URL,
// a record of every request, answers held open until the test lets them go, and local files
// read from disk. Answers pass through the same body storage and range rules as real ones.
//
//   auto fake = std::make_shared<engine::FakeWebTransport>();
//   engine::WebRequests::setTransport(fake);
//   fake->serve("http://cdn/a.bundle", bytes);   // 200, and 206 for "Range: bytes=N-"
//
// Main thread only: begin() delivers at once, so a request is seen done at the next poll()
// (a file target hashing a body over 256 KiB a moment later, once the hash is in).
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/WebTransport.h"
#include "engine/web/WebTypes.h"

namespace engine {

class FakeWebTransport final : public WebTransport {
public:
    struct Answer {
        int status = 200;
        std::string reason = "OK";
        WebHeaders headers;   // Content-Length (and Content-Range for ranges) are added
        std::string body;
        // A 200 answer honours "Range: bytes=N-": 206 with the rest, 416 past the end.
        bool servesRanges = true;
        // Non-empty: the transfer fails with this text after the body was delivered.
        std::string transportError;
        // Stays open after its headers until deliver() / finishHeld().
        bool held = false;
    };

    struct SentRequest {
        WebMethod method = WebMethod::Get;
        std::string url;
        WebHeaders headers;
        std::string body;
        std::string header(std::string_view name) const;  // empty when absent
    };

    // Requests for `url` from now on get `answer`. Unknown URLs get 404 Not Found.
    void answer(std::string url, Answer answer);
    void serve(std::string url, std::string body);

    const std::vector<SentRequest>& sent() const { return sent_; }
    // Requests that are held and not finished or cancelled.
    size_t heldCount() const;
    // Delivers up to `bytes` more body bytes of every held transfer for `url`.
    void deliver(std::string_view url, size_t bytes);
    // Delivers the rest and ends every held transfer for `url`.
    void finishHeld(std::string_view url);

    void begin(std::shared_ptr<WebTransfer> transfer) override;
    void cancel(const std::shared_ptr<WebTransfer>& transfer) override;

private:
    struct Held {
        std::shared_ptr<WebTransfer> transfer;
        Answer answer;  // after range handling
        size_t delivered = 0;
    };
    Answer answerFor(const SentRequest& request, bool local, uint64_t resumeOffset) const;
    static void start(WebTransfer& transfer, const Answer& answer);
    static void end(WebTransfer& transfer, const Answer& answer);

    std::map<std::string, Answer, std::less<>> answers_;
    std::vector<SentRequest> sent_;
    std::vector<Held> held_;
};

}  // namespace engine
