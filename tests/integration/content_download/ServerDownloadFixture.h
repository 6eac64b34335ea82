#pragma once
// Downloads over the real libcurl transport from servers on loopback. The transfers run on
// the transport's thread, so waiting for them means running frames with a short pause in
// between; no assertion depends on how long that takes.
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "content_download/DownloadFixture.h"

namespace content::testing {

class ServerDownloadFixture : public DownloadFixture {
protected:
    ServerDownloadFixture() { engine::WebRequests::setTransport(nullptr); }

    // Runs frames until `done` holds; false after about twenty seconds.
    template <class Condition>
    bool runFramesUntil(Condition done) {
        for (int i = 0; i < 20000; ++i) {
            if (done()) return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool waitDone(const std::shared_ptr<DownloadRequest>& request) {
        return runFramesUntil([&] { return request->isDone(); });
    }
};

}  // namespace content::testing
