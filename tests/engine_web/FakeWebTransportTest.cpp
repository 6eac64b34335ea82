// The in-memory transport that content tests use in place of the network.
#include <memory>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/web/FakeWebTransport.h"
#include "WebTestSupport.h"

namespace {

using engine::FakeWebTransport;
using engine::WebFileMode;
using engine::WebRequest;
using engine::WebResult;
using namespace webtest;

// Scripts answers in a fake transport, sends requests through the ordinary request interface and
// checks what comes out. The fixture makes the fake the transport for all requests, and each test
// registers an answer for a URL before it sends. A later poll publishes the outcome to the
// request, so results are read after it, except for an abort, which counts at once. What was sent
// can be read back from the fake in order, which is how headers and bodies are checked.
class FakeWebTransportTest : public WebTest {
protected:
    FakeWebTransportTest() { engine::WebRequests::setTransport(fake); }
    std::shared_ptr<FakeWebTransport> fake = std::make_shared<FakeWebTransport>();
};

TEST_F(FakeWebTransportTest, StateChangesOnlyAtPoll) {
    fake->serve("http://cdn/a.json", "{}");
    auto request = WebRequest::get("http://cdn/a.json");
    request->send();
    EXPECT_FALSE(request->isDone());  // answered already, not yet published
    engine::WebRequests::poll();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->text(), "{}");
    EXPECT_EQ(engine::WebRequests::inFlight(), 0u);
}

TEST_F(FakeWebTransportTest, ServedFilesAnswerRangesLikeAServer) {
    const std::string content = patternBytes(1000);
    fake->serve("http://cdn/b.bundle", content);
    const auto path = directory / "b.bundle";
    // The first 400 of 1000 bytes are on disk, so the resume asks for bytes=400- and appends the
    // other 600.
    writeFile(path, content.substr(0, 400));

    auto resume = WebRequest::get("http://cdn/b.bundle");
    resume->downloadToFile(path.string(), WebFileMode::Append);
    resume->send();
    engine::WebRequests::poll();
    EXPECT_EQ(resume->result(), WebResult::Success);
    EXPECT_EQ(fake->sent().at(0).header("Range"), "bytes=400-");
    EXPECT_EQ(readFile(path), content);

    // The file is complete now. Asking from byte 1000, one past the last byte 999, gives 416, and
    // that answer must not change the file.
    auto past = WebRequest::get("http://cdn/b.bundle");
    past->downloadToFile(path.string(), WebFileMode::Append);
    past->send();
    engine::WebRequests::poll();
    EXPECT_EQ(past->responseCode(), 416);
    EXPECT_EQ(readFile(path), content);

    auto unknown = WebRequest::get("http://cdn/missing");
    unknown->send();
    engine::WebRequests::poll();
    EXPECT_EQ(unknown->error(), "HTTP/1.1 404 Not Found");
}

TEST_F(FakeWebTransportTest, HeldAnswersReportProgressAndCanBeAborted) {
    FakeWebTransport::Answer answer;
    answer.body = std::string(10, 'x');
    answer.held = true;
    fake->answer("http://cdn/slow", answer);

    auto request = WebRequest::get("http://cdn/slow");
    request->send();
    // Three of the ten body bytes make a progress of 3 / 10 = 0.3, visible after the poll while
    // the answer is still held.
    fake->deliver("http://cdn/slow", 3);
    engine::WebRequests::poll();
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->downloadedBytes(), 3u);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 0.3f);

    request->abort();
    EXPECT_EQ(request->result(), WebResult::Aborted);
    // The abort needs no poll and also drops the held answer, so finishHeld below completes just
    // the second request.
    EXPECT_EQ(fake->heldCount(), 0u);

    auto second = WebRequest::get("http://cdn/slow");
    second->send();
    fake->finishHeld("http://cdn/slow");
    engine::WebRequests::poll();
    EXPECT_EQ(second->text(), std::string(10, 'x'));
}

TEST_F(FakeWebTransportTest, TransportErrorsAndPostsAreRecorded) {
    FakeWebTransport::Answer answer;
    answer.transportError = "Could not resolve host: cdn";
    fake->answer("http://cdn/x", answer);
    auto failed = WebRequest::get("http://cdn/x");
    failed->send();
    auto post = WebRequest::post("http://cdn/form", "a=1", "application/x-www-form-urlencoded");
    post->send();
    engine::WebRequests::poll();

    EXPECT_EQ(failed->result(), WebResult::NetworkError);
    EXPECT_EQ(failed->error(), "Could not resolve host: cdn");
    ASSERT_EQ(fake->sent().size(), 2u);
    EXPECT_EQ(fake->sent()[1].method, engine::WebMethod::Post);
    EXPECT_EQ(fake->sent()[1].body, "a=1");
    // The header is looked up in lower case although it is usually written Content-Type: the case
    // of a name does not matter.
    EXPECT_EQ(fake->sent()[1].header("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(FakeWebTransportTest, HeadersThatWouldSmuggleLinesAreRefused) {
    engine::LogCapture log;
    fake->serve("http://cdn/h", "");
    auto request = WebRequest::get("http://cdn/h");
    // The explicit length 3 keeps the zero byte in the value. Built from the bare literal, the
    // string would end after "a" and be a valid value.
    const std::pair<std::string, std::string> refused[] = {
        {"X-Token", "a\r\nX-Injected: 1"}, {"X-Token", "a\nb"}, {"X-Token", std::string("a\0b", 3)},
        {"X-Injected: 1\r\nX-Token", "a"}, {"Bad Name", "a"}, {"", "a"},
    };
    for (const auto& [name, value] : refused) EXPECT_FALSE(request->setRequestHeader(name, value)) << name;
    EXPECT_TRUE(request->setRequestHeader("X-Token", "a b: c"));
    request->send();

    const auto& sent = fake->sent().at(0);
    ASSERT_EQ(sent.headers.size(), 1u);
    EXPECT_EQ(sent.header("X-Token"), "a b: c");
    // Three refused entries pair the plain name X-Token with a bad value. The accepted call must
    // add no fourth message.
    EXPECT_EQ(log.count("Web request header refused: X-Token"), 3u);
}

}  // namespace
