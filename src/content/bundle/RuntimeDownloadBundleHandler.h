#pragma once
// Downloads a bundle file from the content server into the download directory (verified by
// size and MD5, resumed from a partial file), then opens it. A failed download is retried
// up to Downloader::maxRetryTimes() times, and only while the device reports a network;
// after that the bundle request fails with the download's error text.
#include <cstdint>
#include <memory>
#include <string>

#include "content/bundle/IBundleHandler.h"

namespace content {

class DownloadRequest;

class RuntimeDownloadBundleHandler final : public IBundleHandler {
public:
    void onStart(BundleRequest& bundleRequest) override;
    void onUpdate(BundleRequest& bundleRequest) override;
    // A download in progress is left to finish in the downloader.
    void dispose(BundleRequest&) override {}
    // Waits for the download, retries included, and opens the file.
    void onWaitForCompletion(BundleRequest& bundleRequest) override;

    const std::string& savePath() const { return _savePath; }
    int32_t retryTimes() const { return _retryTimes; }
    const std::shared_ptr<DownloadRequest>& download() const { return _downloadAsync; }

private:
    std::string _savePath;
    int32_t _retryTimes = 0;
    std::shared_ptr<DownloadRequest> _downloadAsync;
};

}  // namespace content
