#include "content/bundle/RuntimeDownloadBundleHandler.h"

#include "content/bundle/BundleRequest.h"
#include "content/config/Assets.h"
#include "content/download/DownloadContent.h"
#include "content/download/DownloadRequest.h"
#include "content/download/Downloader.h"
#include "engine/app/Application.h"

namespace content {
namespace {

bool networkReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

void RuntimeDownloadBundleHandler::onStart(BundleRequest& bundleRequest) {
    _retryTimes = 0;
    _downloadAsync.reset();
    const ManifestBundle& bundle = *bundleRequest.manifestBundle;
    _savePath = Assets::getDownloadDataPath(bundle.file);
    // The same URL and save path the plain concatenation gives, with the name checked once
    // more where it becomes a path.
    std::string refused;
    auto content = DownloadContent::getContentOfBundle(bundle, &refused);
    if (!content) {
        bundleRequest.setResult(Request::EResult::Failed, refused);
        return;
    }
    _downloadAsync = Downloader::downloadAsync(std::move(content));
}

void RuntimeDownloadBundleHandler::onUpdate(BundleRequest& bundleRequest) {
    if (!_downloadAsync || bundleRequest.isDone()) return;
    bundleRequest.progress = _downloadAsync->progress;
    if (_downloadAsync->status() != DownloadRequest::EStatus::Completed) return;
    if (_downloadAsync->result() == DownloadRequest::EResult::Success) {
        bundleRequest.loadAssetBundle(_savePath);
        return;
    }
    if (networkReachable() && _retryTimes < Downloader::maxRetryTimes()) {
        _downloadAsync->retry();
        ++_retryTimes;
        return;
    }
    bundleRequest.setResult(Request::EResult::Failed, _downloadAsync->error);
}

void RuntimeDownloadBundleHandler::onWaitForCompletion(BundleRequest& bundleRequest) {
    // Each pass waits for the transfer in flight (a retry issued by the previous pass
    // included) and then takes its outcome.
    while (!bundleRequest.isDone()) {
        if (!_downloadAsync) return;
        _downloadAsync->waitForCompletion();
        onUpdate(bundleRequest);
    }
}

}  // namespace content
