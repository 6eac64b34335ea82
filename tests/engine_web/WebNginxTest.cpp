// Against a real nginx: plain fetches, resumes with real byte ranges, redirects, request
// headers, certificates, and transfers that move without the main thread.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/NginxServer.h"
#include "WebTestSupport.h"

namespace {

using engine::WebFileMode;
using engine::WebRequest;
using engine::WebResult;
using ::testing::HasSubstr;
using namespace webtest;

// The two locations live in the server configuration, so no file is written for them. The first
// sends back two request header values joined by "|", which lets a test read what actually
// arrived; the second redirects to the path where the tests put data.bin.
NginxServer::Options withLocations() {
    NginxServer::Options options;
    options.serverDirectives =
        "    location = /echo-cache { return 200 \"$http_cache_control|$http_pragma\"; }\n"
        "    location = /moved { return 302 /Bundles/data.bin; }\n";
    return options;
}

class WebNginxTest : public WebTest {
protected:
    // The server member is built before SetUp runs, so a failed start shows up here. A fatal
    // failure in SetUp keeps the test body from running against a server that is not there.
    void SetUp() override { ASSERT_TRUE(nginx.running()) << nginx.failure(); }
    NginxServer nginx{withLocations()};
};

TEST_F(WebNginxTest, GetIntoMemoryReportsBodyStatusHeadersAndProgress) {
    nginx.writeFile("Bundles/taptap/versions.json", "{\"timestamp\":7}");
    auto request = WebRequest::get(nginx.url("/Bundles/taptap/versions.json"));
    EXPECT_FALSE(request->isDone());
    request->send();
    ASSERT_TRUE(waitDone(request));

    EXPECT_EQ(request->result(), WebResult::Success) << request->error();
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "{\"timestamp\":7}");
    // The JSON text is 15 bytes long, and that one number has to agree in the body, the
    // Content-Length header, the downloaded count and the expected count.
    EXPECT_EQ(request->data().size(), 15u);
    // The lower-case name finds the header too, so header lookup does not depend on case.
    EXPECT_EQ(request->responseHeader("content-length"), "15");
    EXPECT_THAT(request->responseHeader("Server"), HasSubstr("nginx"));
    EXPECT_EQ(request->downloadedBytes(), 15u);
    EXPECT_EQ(request->expectedBytes(), 15);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
}

TEST_F(WebNginxTest, MissingFileIsAnHttpError) {
    auto request = WebRequest::get(nginx.url("/nothing-here"));
    request->send();
    ASSERT_TRUE(waitDone(request));
    // A 404 still completes the request: the status is kept, the result is HttpError, and the
    // error text is the server's status line.
    EXPECT_EQ(request->result(), WebResult::HttpError);
    EXPECT_EQ(request->responseCode(), 404);
    EXPECT_EQ(request->error(), "HTTP/1.1 404 Not Found");
}

TEST_F(WebNginxTest, ResumeAppendsExactlyTheMissingBytes) {
    const std::string content = patternBytes(1000);
    nginx.writeFile("Bundles/data.bin", content);
    const auto path = directory / "download" / "data.bin";
    // Leaves the first 400 of 1000 bytes on disk, as an interrupted download would, so the rest
    // starts at offset 400.
    writeFile(path, content.substr(0, 400));

    auto request = WebRequest::get(nginx.url("/Bundles/data.bin"));
    request->downloadToFile(path.string(), WebFileMode::Append);
    request->send();
    ASSERT_TRUE(waitDone(request));

    EXPECT_EQ(request->result(), WebResult::Success) << request->error();
    // 206 shows that the server honoured the range. A plain 200 would carry all 1000 bytes, and
    // appending those to the 400 would spoil the file. Here 400 kept plus 600 downloaded gives
    // 1000, and downloadedBytes counts only the new part.
    EXPECT_EQ(request->responseCode(), 206);
    EXPECT_EQ(request->bodyOffset(), 400u);
    EXPECT_EQ(request->downloadedBytes(), 600u);
    EXPECT_EQ(readFile(path), content);
}

TEST_F(WebNginxTest, ResumingACompleteFileIsRefusedWithoutTouchingIt) {
    const std::string content = patternBytes(1000);
    nginx.writeFile("Bundles/data.bin", content);
    const auto path = directory / "data.bin";
    writeFile(path, content);

    auto request = WebRequest::get(nginx.url("/Bundles/data.bin"));
    request->downloadToFile(path.string(), WebFileMode::Append);
    request->send();
    ASSERT_TRUE(waitDone(request));

    // The resume would start at byte 1000, but the last byte is number 999, so the server has no
    // range to send and answers 416. The caller sees an HttpError even though the file is
    // complete.
    EXPECT_EQ(request->responseCode(), 416);
    EXPECT_EQ(request->result(), WebResult::HttpError);
    // The body that comes with the 416 must not be appended to the file.
    EXPECT_EQ(readFile(path), content);
}

TEST_F(WebNginxTest, ReplaceCreatesParentDirectoriesAndOverwrites) {
    const std::string content = patternBytes(5000);
    nginx.writeFile("Bundles/data.bin", content);
    const auto path = directory / "a" / "b" / "data.bin";
    // The strings serve only as a switch between two rounds. In the empty round neither a/b nor
    // the file exists, so the download has to create them. In the other round a file of 6000 bytes
    // is there first; without truncation, 1000 of its bytes would remain behind the new 5000.
    for (const char* earlier : {"", "a much longer earlier content than nothing"}) {
        if (*earlier) writeFile(path, std::string(6000, 'z'));
        auto request = WebRequest::get(nginx.url("/Bundles/data.bin"));
        request->downloadToFile(path.string());
        request->send();
        ASSERT_TRUE(waitDone(request));
        EXPECT_EQ(request->result(), WebResult::Success) << request->error();
        EXPECT_EQ(readFile(path), content);
    }
}

TEST_F(WebNginxTest, RedirectsAreFollowedAndOnlyTheFinalBodyIsStored) {
    const std::string content = patternBytes(300);
    nginx.writeFile("Bundles/data.bin", content);
    const auto path = directory / "data.bin";
    auto request = WebRequest::get(nginx.url("/moved"));
    request->downloadToFile(path.string());
    request->send();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), WebResult::Success) << request->error();
    // The status belongs to the last answer, not to the 302, and the file holds the 300 bytes of
    // data.bin without any body of the redirect in front.
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(readFile(path), content);
}

TEST_F(WebNginxTest, RequestHeadersCanForbidCachedAnswers) {
    auto request = WebRequest::get(nginx.url("/echo-cache"));
    request->setRequestHeader("Cache-Control", "max-age=60");
    request->setRequestHeader("cache-control", "no-cache");  // replaces, whatever the case
    request->setRequestHeader("Pragma", "no-cache");
    request->send();
    // Headers are fixed once the request is sent, so this value must not appear in the echo below.
    request->setRequestHeader("Pragma", "ignored after send");
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->text(), "no-cache|no-cache");
}

TEST_F(WebNginxTest, TransfersMoveWithoutPollingAndPollOnlyPublishes) {
    // Four MiB, so the body arrives in many pieces rather than in one.
    const std::string content = patternBytes(4 * 1024 * 1024);
    nginx.writeFile("Bundles/big.bin", content);
    const auto path = directory / "big.bin";
    auto request = WebRequest::get(nginx.url("/Bundles/big.bin"));
    request->downloadToFile(path.string());
    request->send();

    // No poll: the worker thread writes the whole file by itself.
    bool complete = false;
    // Waits at most about ten seconds (2000 pauses of 5 ms). While the file does not exist,
    // file_size reports the error through ec and returns the largest value, which never equals the
    // content size, so the loop just goes on.
    for (int i = 0; i < 2000 && !complete; ++i) {
        std::error_code ec;
        complete = std::filesystem::file_size(path, ec) == content.size();
        if (!complete) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(complete);
    // All bytes are on disk, yet the request still shows its state from before the transfer,
    // because progress and completion become visible only through poll. waitDone below does that
    // polling.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->downloadedBytes(), 0u);

    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->downloadedBytes(), content.size());
    EXPECT_EQ(readFile(path), content);
}

// Runs the same kind of server over TLS, with a certificate that is accepted only once its path is
// given as caFile.
class WebTlsTest : public WebTest {
protected:
    static NginxServer::Options tls() {
        NginxServer::Options options;
        options.tls = true;
        return options;
    }
    void SetUp() override { ASSERT_TRUE(nginx.running()) << nginx.failure(); }
    NginxServer nginx{tls()};
};

TEST_F(WebTlsTest, CertificatesAreVerified) {
    nginx.writeFile("updateinfo.json", "{}");
    auto untrusted = WebRequest::get(nginx.url("/updateinfo.json"));
    untrusted->send();
    ASSERT_TRUE(waitDone(untrusted));
    // The handshake fails before any HTTP answer exists, so this is a NetworkError and not an
    // HttpError.
    EXPECT_EQ(untrusted->result(), WebResult::NetworkError);
    EXPECT_THAT(untrusted->error(), HasSubstr("certificate"));

    engine::WebSettings settings;
    settings.caFile = nginx.certificatePath().string();
    // Settings are shared by requests instead of being held by each one, so they are set before
    // the second request is created. Nothing else differs between the two fetches.
    engine::WebRequests::setSettings(settings);
    auto trusted = WebRequest::get(nginx.url("/updateinfo.json"));
    trusted->send();
    ASSERT_TRUE(waitDone(trusted));
    EXPECT_EQ(trusted->result(), WebResult::Success) << trusted->error();
    EXPECT_EQ(trusted->text(), "{}");
}

}  // namespace
