// Against a real nginx serving a temporary directory: fresh and resumed downloads, the
// verification failures, 404, pause and resume mid-transfer, three at a time, and TLS.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "ServerDownloadFixture.h"
#include "support/NginxServer.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;
using EStatus = DownloadRequestBase::EStatus;
using ::testing::HasSubstr;

// Runs downloads against a private nginx and checks three things: the request's result, the file
// on disk and, for resumes, the access log. The options built here add a rate-limited location,
// which gives tests time to pause a transfer or see several overlap. In the plain fixture, SetUp
// points the asset URL at the server, and onServer then publishes a body and builds the matching
// content. The TLS fixture leaves the asset URL alone and takes addresses straight from its
// server.
NginxServer::Options slowLocation(bool tls = false) {
    NginxServer::Options options;
    options.tls = tls;
    // Slow enough that a pause lands mid-transfer and that downloads overlap.
    options.serverDirectives = "    location /content/slow/ { limit_rate 128k; }\n";
    return options;
}

class NginxDownload : public ServerDownloadFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(nginx.running()) << nginx.failure();
        // Has to come before onServer, which builds its addresses with Assets::getDownloadURL.
        Assets::setDownloadURL(nginx.url("/content"));
    }

    // Serves `body` as content/`file` and makes its content (or the one already made).
    std::shared_ptr<DownloadContent> onServer(const std::string& file, const std::string& body,
                                              std::string hash = "-") {
        nginx.writeFile("content/" + file, body);
        // The hash "-" stands for the md5 of the body. A caller passes another hash to provoke a
        // mismatch, while the size still comes from the body.
        return DownloadContent::getContent(Assets::getDownloadURL(file), savePath(file), hash == "-" ? md5(body) : hash,
                                           body.size());
    }
    // The log lies beside the served root, not in it, hence the parent path.
    std::string accessLog() const {
        return readFile((nginx.root().parent_path() / "access.log").string());
    }

    // gtest makes a new fixture object for each test, so each one gets its own server.
    NginxServer nginx{slowLocation()};
};

TEST_F(NginxDownload, DownloadsAndVerifiesAFile) {
    const std::string body = pattern(300000);
    auto request = Downloader::downloadAsync(onServer("Bundles/a_0001.bundle", body));
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->downloadedBytes, body.size());
    EXPECT_EQ(readFile(savePath("Bundles/a_0001.bundle")), body);
}

TEST_F(NginxDownload, ResumesAPartialFileWithARangeFromItsLength) {
    const std::string body = pattern(1000);
    auto content = onServer("resume.bin", body);
    // With 400 of 1000 bytes in place, the request should ask for the remaining 600, which is the
    // byte count expected in the log below.
    writeFile(savePath("resume.bin"), body.substr(0, 400));
    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(readFile(savePath("resume.bin")), body);
    // The log proves the resume: a full download would leave the same file but show status 200 and
    // 1000 bytes.
    EXPECT_THAT(accessLog(), HasSubstr("\"GET /content/resume.bin HTTP/1.1\" 206 600 "));
}

TEST_F(NginxDownload, VerificationFailuresAndMissingFiles) {
    const std::string body = pattern(1000);
    // Written directly because onServer would take size and hash from the same body. Here the
    // server holds 1001 bytes while the content declares 1000.
    nginx.writeFile("content/long.bin", body + "!");
    auto tooLong = Downloader::downloadAsync(
        DownloadContent::getContent(Assets::getDownloadURL("long.bin"), savePath("long.bin"), md5(body), 1000));
    auto wrongHash = Downloader::downloadAsync(onServer("hash.bin", body, md5("not it")));
    auto missing = Downloader::downloadAsync(
        DownloadContent::getContent(Assets::getDownloadURL("none.bin"), savePath("none.bin"), md5(body), 1000));
    // All three are queued before the first frame, so this also shows that one failure does not
    // disturb the others.
    ASSERT_TRUE(runFramesUntil([&] { return tooLong->isDone() && wrongHash->isDone() && missing->isDone(); }));

    EXPECT_EQ(tooLong->result(), EResult::Failed);
    EXPECT_EQ(tooLong->error, "Download size 1001 mismatch to 1000");
    // A file that fails verification is removed, unlike the part left by a broken connection,
    // because resuming from it could not give the right content.
    EXPECT_FALSE(exists(savePath("long.bin")));
    EXPECT_EQ(wrongHash->result(), EResult::Failed);
    EXPECT_EQ(wrongHash->error, "Download hash " + md5(body) + " mismatch to " + md5("not it"));
    EXPECT_FALSE(exists(savePath("hash.bin")));
    EXPECT_EQ(missing->result(), EResult::Failed);
    // For an error status the request reports the status line itself, and the body of the error
    // page is not kept as the file.
    EXPECT_EQ(missing->error, "HTTP/1.1 404 Not Found");
    EXPECT_FALSE(exists(savePath("none.bin")));
}

TEST_F(NginxDownload, PauseStopsMidTransferAndResumeFinishesWithARange) {
    const std::string body = pattern(100000);
    auto request = Downloader::downloadAsync(onServer("slow/big.bin", body));
    // The pause is only meaningful once bytes have arrived. At 128k a second the 100000 bytes need
    // roughly three quarters of a second, which leaves room to stop in between.
    ASSERT_TRUE(runFramesUntil([&] { return request->downloadedBytes > 0; }));
    Downloader::pause();
    EXPECT_EQ(request->status(), EStatus::Paused);
    // Taken right after the pause, this length serves twice: to show that the file stops growing,
    // and to work out what the resume must fetch.
    const uint64_t atPause = std::filesystem::file_size(savePath("slow/big.bin"));
    EXPECT_GT(atPause, 0u);
    EXPECT_LT(atPause, body.size());
    frames(10);
    EXPECT_EQ(std::filesystem::file_size(savePath("slow/big.bin")), atPause) << "nothing arrives while paused";

    Downloader::unPause();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(readFile(savePath("slow/big.bin")), body);
    // If the pause left 40000 bytes, for example, the log must show a 206 with 60000. A restart
    // from zero would show 200 instead.
    EXPECT_THAT(accessLog(), HasSubstr("\"GET /content/slow/big.bin HTTP/1.1\" 206 " +
                                       std::to_string(body.size() - atPause) + " "));
}

TEST_F(NginxDownload, ThreeRunAtOnceAndEachNextStartsInTheFrameAfterACompletion) {
    std::vector<std::shared_ptr<DownloadRequest>> requests;
    // Six requests are twice the number that run together, so three start at once and three have
    // to wait for a free place.
    for (int i = 0; i < 6; ++i)
        requests.push_back(Downloader::downloadAsync(onServer("slow/f" + std::to_string(i), pattern(20000, i))));
    std::map<DownloadRequest*, int64_t> completedIn;
    // The callback holds a raw pointer because a shared one would make the request own itself
    // through its own callback list. The requests vector keeps them alive meanwhile.
    for (auto& request : requests)
        request->completed.push_back([&, raw = request.get()](DownloadRequest&) { completedIn[raw] = engine::Time::frameCount(); });

    size_t mostRunning = 0;
    std::map<DownloadRequest*, int64_t> startedIn;
    // The condition doubles as a probe: runFramesUntil calls it between frames, so it samples the
    // running count and notes the first frame in which each request is seen to have left Wait.
    ASSERT_TRUE(runFramesUntil([&] {
        mostRunning = std::max(mostRunning, Downloader::progressing().size());
        for (auto& request : requests)
            if (request->status() != EStatus::Wait && !startedIn.count(request.get()))
                startedIn[request.get()] = engine::Time::frameCount();
        return completedIn.size() == requests.size();
    }));
    // Equality checks both directions: the limit is reached and, in the samples taken, not passed.
    EXPECT_EQ(mostRunning, 3u);
    const int64_t firstFrame = startedIn[requests[0].get()];
    for (int i = 0; i < 6; ++i) {
        const int64_t start = startedIn[requests[i].get()];
        if (i < 3) {
            EXPECT_EQ(start, firstFrame) << i;
            continue;
        }
        // A waiting request may follow any completion, not a particular one. If some request
        // completed in frame 57, a start in frame 58 passes and one in 59 needs another completion
        // in 58.
        const bool afterACompletion = std::any_of(completedIn.begin(), completedIn.end(),
                                                  [&](const auto& entry) { return entry.second == start - 1; });
        EXPECT_TRUE(afterACompletion) << "request " << i << " started in frame " << start;
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(requests[i]->result(), EResult::Success) << i;
}

class NginxTlsDownload : public ServerDownloadFixture {
protected:
    void SetUp() override { ASSERT_TRUE(nginx.running()) << nginx.failure(); }
    NginxServer nginx{slowLocation(true)};
};

TEST_F(NginxTlsDownload, CertificateIsCheckedOnEveryDownload) {
    const std::string body = pattern(5000);
    nginx.writeFile("content/tls.bin", body);
    // The address comes from the server itself, as this fixture never sets the asset download URL.
    auto untrusted = Downloader::downloadAsync(
        DownloadContent::getContent(nginx.url("/content/tls.bin"), savePath("tls.bin"), md5(body), body.size()));
    ASSERT_TRUE(waitDone(untrusted));
    EXPECT_EQ(untrusted->result(), EResult::Failed);
    EXPECT_FALSE(untrusted->error.empty());
    // The handshake fails before any answer arrives, so there is nothing to write.
    EXPECT_FALSE(exists(savePath("tls.bin")));

    // Works on a copy of the current settings so that only the CA file changes. Trusting the
    // server's own certificate is what lets the second attempt pass.
    engine::WebSettings settings = engine::WebRequests::settings();
    settings.caFile = nginx.certificatePath().string();
    engine::WebRequests::setSettings(settings);
    frame();
    // Retries the same request object, which shows that the earlier failure is not kept and the
    // new settings reach an existing request.
    untrusted->retry();
    ASSERT_TRUE(waitDone(untrusted));
    EXPECT_EQ(untrusted->result(), EResult::Success) << untrusted->error;
    EXPECT_EQ(readFile(savePath("tls.bin")), body);
}

}  // namespace
}  // namespace content::testing
