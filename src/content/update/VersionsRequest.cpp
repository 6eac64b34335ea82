#include "content/update/VersionsRequest.h"

#include <algorithm>

#include "content/batch/DownloadRequestBatch.h"
#include "content/catalogue/Manifest.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/FileAccess.h"
#include "content/config/Utility.h"
#include "content/download/DownloadContent.h"
#include "content/download/Downloader.h"
#include "content/request/RequestScheduler.h"
#include "engine/app/Application.h"
#include "engine/testing/Reset.h"

namespace content {
namespace {

using RequestList = std::vector<std::shared_ptr<VersionsRequest>>;

RequestList& pendingRequests() {
    static auto* list = [] {
        auto* created = new RequestList();
        engine::addResetHook([created] {
            RequestList discarded = std::move(*created);
            created->clear();
        });
        return created;
    }();
    return *list;
}

bool networkReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

std::string VersionsRequest::hashMismatch(const std::string& computed, const std::string& expected) {
    return "download hash " + computed + " mismatch " + expected + " ";
}

const std::vector<std::shared_ptr<VersionsRequest>>& VersionsRequest::pending() { return pendingRequests(); }

void VersionsRequest::onStart() {
    pendingRequests().push_back(std::static_pointer_cast<VersionsRequest>(shared_from_this()));
    versions.reset();
    _download.reset();
    _contents.reset();
    _queue.clear();
    _retryTimes = 0;
    _step = EStep::DownloadHeader;
    if (Assets::simulationMode() || Assets::OfflineMode()) setResult(EResult::Success);
    // The download begins once this request is the first in line (onUpdate).
}

void VersionsRequest::beginDownload() {
    if (url.empty()) url = Assets::getDownloadURL(Versions::fileName);
    _savePath = Assets::getTemporaryCachePath(Versions::fileName);
    // The list's hash is checked here, with this request's own text; the downloader checks
    // the size. The content is registered per URL: a retry reuses it.
    auto content = DownloadContent::getContent(url, _savePath, {}, size);
    content->clear();
    _download = Downloader::downloadAsync(content);
    _step = EStep::DownloadHeader;
}

void VersionsRequest::onUpdate() {
    const auto& line = pendingRequests();
    if (!line.empty() && line.front().get() != this) return;
    if (!_download && _step == EStep::DownloadHeader) beginDownload();
    switch (_step) {
        case EStep::DownloadHeader: updateHeader(); break;
        case EStep::DownloadContents: updateContents(); break;
        case EStep::LoadContents: updateLoading(); break;
    }
}

void VersionsRequest::updateHeader() {
    progress = _download->progress * 0.3f;
    if (_download->status != DownloadRequestBase::EStatus::Completed) return;
    auto download = std::move(_download);
    if (download->result != DownloadRequestBase::EResult::Success) {
        setResult(EResult::Failed, download->error);
        return;
    }
    if (!hash.empty()) {
        std::string computed = Utility::computeHash(_savePath);
        if (computed != hash) {
            setResult(EResult::Failed, hashMismatch(computed, hash));
            return;
        }
    }
    std::string text, error;
    if (readWholeFile(_savePath, text, error) != ReadResult::Read) {
        setResult(EResult::Failed, error.empty() ? std::string("File not exist.") : error);
        return;
    }
    versions = Utility::loadFromJson<Versions>(text);
    if (!versions) {
        setResult(EResult::Failed, "Bad version list from " + url);
        return;
    }

    std::vector<std::shared_ptr<Version>> missing;
    for (const auto& version : versions->versions())
        if (!Assets::isDownLoadedAsset(*version)) missing.push_back(version);
    if (missing.empty()) {
        queueAll();
        _step = EStep::LoadContents;
        return;
    }
    _contents = DownloadRequestBatch::create();
    for (const auto& version : missing) {
        std::string refusal;
        auto content = DownloadContent::getContentOfFile(version->file, version->hash, version->size, &refusal);
        if (!content) {
            setResult(EResult::Failed, refusal);
            return;
        }
        _contents->addContent(content);
    }
    _contents->sendRequest();
    _step = EStep::DownloadContents;
}

void VersionsRequest::updateContents() {
    progress = 0.3f + _contents->progress * 0.7f;
    if (_contents->status != DownloadRequestBase::EStatus::Completed) return;
    if (_contents->result == DownloadRequestBase::EResult::Success) {
        _contents.reset();
        queueAll();
        _step = EStep::LoadContents;
        return;
    }
    contentLog(engine::LogSeverity::Warning, "Failed to download versions with error " + _contents->error + ".");
    if (_contents->result == DownloadRequestBase::EResult::Failed && networkReachable() &&
        _retryTimes < Downloader::maxRetryTimes()) {
        _contents->retry();
        ++_retryTimes;
        return;
    }
    setResult(EResult::Failed, _contents->error);
}

void VersionsRequest::queueAll() {
    _queue.assign(versions->versions().begin(), versions->versions().end());
}

void VersionsRequest::updateLoading() {
    const auto& current = Assets::versions();
    while (!_queue.empty()) {
        auto version = std::move(_queue.front());
        _queue.pop_front();
        std::shared_ptr<Version> known;
        if (current && current->tryGetVersion(version->name, known) && known->hash == version->hash && known->manifest) {
            version->manifest = known->manifest;
        } else {
            version->manifest = Utility::loadFromFile<Manifest>(Assets::getDownloadDataPath(version->file));
        }
        if (RequestScheduler::busy()) return;
    }
    setResult(EResult::Success);
}

void VersionsRequest::onComplete() {
    auto& line = pendingRequests();
    auto found = std::find_if(line.begin(), line.end(), [this](const auto& item) { return item.get() == this; });
    if (found != line.end()) line.erase(found);
}

}  // namespace content
