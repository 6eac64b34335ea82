#include "content/update/VersionsRequest.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "content/ContentParts.h"
#include "content/batch/DownloadRequestBatch.h"
#include "content/catalogue/Manifest.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/FileAccess.h"
#include "content/config/Json.h"
#include "content/config/Utility.h"
#include "content/download/DownloadContent.h"
#include "content/download/DownloadErrors.h"
#include "content/download/Downloader.h"
#include "content/request/RequestScheduler.h"
#include "content/trust/PublisherTrust.h"
#include "engine/app/Application.h"
#include "engine/hash/Digest.h"

namespace content {
namespace {

using RequestList = std::vector<std::shared_ptr<VersionsRequest>>;

constinit engine::Owned<RequestList> owned{"the version checks", "content::ContentRuntime"};
RequestList& pendingRequests() { return owned.current(); }

bool networkReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool namedByCurrentCatalogue(const std::string& file) {
    const auto& current = Assets::versions();
    if (!current) return false;
    return std::any_of(current->versions().begin(), current->versions().end(),
                       [&](const auto& version) { return version->file == file; });
}

// A file that no catalogue in force uses goes, so that the next start fetches it again.
void discardUnlessInForce(const std::string& file) {
    if (namedByCurrentCatalogue(file)) return;
    std::error_code ec;
    std::filesystem::remove(Assets::getDownloadDataPath(file), ec);
}

}  // namespace

engine::OwnedPart parts::versionChecks() { return owned.create(); }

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
    _fetched.clear();
    _signature.reset();
    _listText.clear();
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
    auto content = DownloadContent::getContent(url, _savePath, {}, size, trust::PublisherTrust::sha256ToCheck(sha256));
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

bool VersionsRequest::awaitSignatures(std::string& refusal) {
    if (!_signature->isDone()) return true;
    refusal = _signature->finish();
    _signature.reset();
    return false;
}

void VersionsRequest::updateHeader() {
    if (_signature) {
        std::string refusal;
        if (awaitSignatures(refusal)) return;
        if (!refusal.empty()) {
            contentLog(engine::LogSeverity::Error, refusal);  // failures of this step are not logged
            fail(refusal);
            return;
        }
        readList(std::exchange(_listText, {}));
        return;
    }
    progress = _download->progress * 0.3f;
    if (_download->status() != DownloadRequestBase::EStatus::Completed) return;
    auto download = std::move(_download);
    if (download->result() != DownloadRequestBase::EResult::Success) {
        fail(download->error);
        return;
    }
    if (!hash.empty()) {
        std::string computed = Utility::computeHash(_savePath);
        if (computed != hash) {
            fail(hashMismatch(computed, hash));
            return;
        }
    }
    std::string text, error;
    if (readWholeFile(_savePath, text, error) != ReadResult::Read) {
        fail(error.empty() ? std::string("File not exist.") : error);
        return;
    }
    if (trust::PublisherTrust::enabled()) {
        _listText = std::move(text);
        _signature = std::make_unique<trust::SignatureCheck>();
        _signature->add(url, _listText);
        _signature->send();
        return;
    }
    readList(text);
}

void VersionsRequest::readList(const std::string& text) {
    std::string error;
    versions = std::make_shared<Versions>();
    if (!json::fromJson(text, *versions, error)) {
        fail("Bad version list from " + url + ": " + error);
        return;
    }
    const auto& current = Assets::versions();
    if (trust::PublisherTrust::enabled() && current && versions->timestamp < current->timestamp) {
        // Signed, an old list is still the publisher's: taking it would roll the device back
        // to content it has left, perhaps for a reason.
        std::string refusal = trust::PublisherTrust::refusal(
            url, fmt::format("its timestamp {} is older than the device's version list ({})", versions->timestamp,
                             current->timestamp));
        contentLog(engine::LogSeverity::Error, refusal);
        fail(refusal);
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
        auto content = DownloadContent::getContentOfFile(version->file, version->hash, version->size, &refusal,
                                                         trust::PublisherTrust::sha256ToCheck(version->sha256));
        if (!content) {
            fail(refusal);
            return;
        }
        _contents->addContent(content);
        _fetched.insert(version->file);
    }
    _contents->sendRequest();
    _step = EStep::DownloadContents;
}

void VersionsRequest::updateContents() {
    if (_signature) {
        std::string refusal;
        if (awaitSignatures(refusal)) return;
        if (!refusal.empty()) {
            for (const auto& file : _fetched) discardUnlessInForce(file);
            fail(refusal);
            return;
        }
        queueAll();
        _step = EStep::LoadContents;
        return;
    }
    progress = 0.3f + _contents->progress * 0.7f;
    if (_contents->status() != DownloadRequestBase::EStatus::Completed) return;
    if (_contents->result() == DownloadRequestBase::EResult::Success) {
        _contents.reset();
        if (trust::PublisherTrust::enabled()) {
            checkManifestSignatures();
            return;
        }
        queueAll();
        _step = EStep::LoadContents;
        return;
    }
    contentLog(engine::LogSeverity::Warning, "Failed to download versions with error " + _contents->error + ".");
    if (_contents->result() == DownloadRequestBase::EResult::Failed && networkReachable() &&
        _retryTimes < Downloader::maxRetryTimes()) {
        _contents->retry();
        ++_retryTimes;
        return;
    }
    fail(_contents->error);
}

void VersionsRequest::checkManifestSignatures() {
    _signature = std::make_unique<trust::SignatureCheck>();
    for (const auto& file : _fetched) {
        std::string bytes, error;
        // A file that cannot be read is checked as empty: refused with the others.
        readWholeFile(Assets::getDownloadDataPath(file), bytes, error);
        _signature->add(Assets::getDownloadURL(file), std::move(bytes));
    }
    _signature->send();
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
        // A manifest fetched anew replaces the one in memory: that one may stand for a file
        // that had gone missing (an empty manifest).
        if (!_fetched.count(version->file) && current && current->tryGetVersion(version->name, known) &&
            known->hash == version->hash && known->manifest) {
            version->manifest = known->manifest;
        } else {
            version->manifest = loadManifest(*version);
            if (!version->manifest) return;
        }
        if (RequestScheduler::busy()) return;
    }
    if (versions->versions().empty()) {
        fail("The version list from " + url + " names no manifest");
        return;
    }
    setResult(EResult::Success);
}

std::shared_ptr<Manifest> VersionsRequest::loadManifest(const Version& version) {
    const std::string path = Assets::getDownloadDataPath(version.file);
    std::string text, error;
    if (readWholeFile(path, text, error) != ReadResult::Read) {
        fail(fmt::format("Manifest {} cannot be read: {}", version.file, error.empty() ? "missing" : error));
        return nullptr;
    }
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string computed = Utility::computeHash(bytes);
    auto manifest = std::make_shared<Manifest>();
    // With keys, a manifest found on the disk by its size alone (fetched by a start that
    // ended before its checks) must still be the one the signed list names.
    const std::string sha256 = trust::PublisherTrust::sha256ToCheck(version.sha256);
    std::string computedSha256 = sha256.empty() ? std::string() : engine::Digest::of(engine::Digest::Kind::Sha256, bytes);
    if (computed != version.hash) {
        error = fmt::format("Manifest {} has MD5 {}, the version list says {}", version.file, computed, version.hash);
    } else if (computedSha256 != sha256) {
        error = trust::PublisherTrust::refusal(Assets::getDownloadURL(version.file),
                                               DownloadErrors::sha256Mismatch(computedSha256, sha256));
    } else if (!json::fromJsonInPlace(text, *manifest, error)) {
        error = fmt::format("Manifest {} does not parse: {}", version.file, error);
    } else {
        return manifest;
    }
    discardUnlessInForce(version.file);
    fail(error);
    return nullptr;
}

void VersionsRequest::fail(std::string error) {
    if (_step != EStep::DownloadHeader) contentLog(engine::LogSeverity::Error, error);
    versions.reset();
    setResult(EResult::Failed, std::move(error));
}

void VersionsRequest::onComplete() {
    auto& line = pendingRequests();
    auto found = std::find_if(line.begin(), line.end(), [this](const auto& item) { return item.get() == this; });
    if (found != line.end()) line.erase(found);
}

}  // namespace content
