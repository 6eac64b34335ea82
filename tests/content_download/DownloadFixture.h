#pragma once
// Downloads against an in-memory transport on a hand-driven clock (see ContentDeviceTest),
// with helpers for the canned server.
#include <memory>
#include <string>
#include <string_view>

#include "content/download/DownloadContent.h"
#include "content/download/DownloadRequest.h"
#include "support/ContentDeviceTest.h"

namespace content::testing {

class DownloadFixture : public ContentDeviceTest {
protected:
    DownloadFixture() : ContentDeviceTest("download") { Downloader::enable(); }

    static std::string savePath(std::string_view file) { return Assets::getDownloadDataPath(file); }

    // Serves `body` for `file` and makes its content with the body's size and hash.
    std::shared_ptr<DownloadContent> served(std::string_view file, const std::string& body) {
        fake->serve(url(file), body);
        return DownloadContent::getContent(url(file), savePath(file), md5(body), body.size());
    }
    // The same, answered only when the test releases it.
    std::shared_ptr<DownloadContent> held(std::string_view file, const std::string& body) {
        engine::FakeWebTransport::Answer answer;
        answer.body = body;
        answer.held = true;
        fake->answer(url(file), answer);
        return DownloadContent::getContent(url(file), savePath(file), md5(body), body.size());
    }

    // Runs frames until the request is done; false after `limit` frames.
    bool runUntilDone(const std::shared_ptr<DownloadRequest>& request, int limit = 20) {
        for (int i = 0; i < limit && !request->isDone(); ++i) frame();
        return request->isDone();
    }

    size_t sentCount(std::string_view file) const {
        size_t count = 0;
        for (const auto& sent : fake->sent()) count += sent.url == url(file);
        return count;
    }
    std::string lastRange(std::string_view file) const {
        std::string range;
        for (const auto& sent : fake->sent())
            if (sent.url == url(file)) range = sent.header("Range");
        return range;
    }

};

}  // namespace content::testing
