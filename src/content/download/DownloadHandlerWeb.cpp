#include "content/download/DownloadHandlerWeb.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/download/DownloadErrors.h"
#include "content/download/DownloadRequest.h"
#include "content/download/Downloader.h"
#include "engine/web/WebRequest.h"

namespace content {
namespace {

using EStatus = DownloadRequestBase::EStatus;
using EResult = DownloadRequestBase::EResult;

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

uint64_t fileLength(const std::string& path) {
    std::error_code ec;
    auto length = std::filesystem::file_size(path, ec);
    return ec ? 0 : length;
}

}  // namespace

DownloadHandlerWeb::DownloadHandlerWeb(DownloadRequest& request) : _request(request) {}

DownloadHandlerWeb::~DownloadHandlerWeb() = default;

void DownloadHandlerWeb::onStart() {
    _sourceUrl = _request.url();
    if (Downloader::simulationMode()) {
        const std::string& protocol = Assets::protocol();
        if (!protocol.empty() && _sourceUrl.starts_with(protocol)) _sourceUrl.erase(0, protocol.size());
        _request.downloadedBytes = 0;
        if (fileExists(_sourceUrl)) _request.onGetDownloadSize(fileLength(_sourceUrl));
    }
    openContentRequest();
    _request.status = EStatus::Progressing;
}

void DownloadHandlerWeb::openContentRequest() {
    const auto& content = *_request.content;
    _verifying = false;
    _webRequest = engine::WebRequest::get(_sourceUrl);
    if (_request.downloadedBytes != 0) {
        // The engine's append target asks for the same range itself (from the file's length,
        // which downloadedBytes was just measured from) and appends only a matching answer.
        _webRequest->setRequestHeader("Range", "bytes=" + std::to_string(_request.downloadedBytes) + "-");
        _webRequest->downloadToFile(_request.savePath(), engine::WebFileMode::Append);
    } else {
        _webRequest->downloadToFile(_request.savePath(), engine::WebFileMode::Replace);
    }
    _webRequest->send();
    _lastRequestDownloadedBytes = 0;
    _resumeOffset = _request.downloadedBytes;
    _step = EStep::GetContent;
    _request.beginBandwidthSample();

    const bool bigFile = content.size == 0 || content.size > Downloader::inlineHashLimit();
    if (!content.hash.empty() && bigFile) {
        // A job kept from before a pause still holds the resumed prefix; a fresh file
        // starts it over.
        if (!_hashJob)
            _hashJob = std::make_unique<FileHashJob>(content.savePath);
        else if (_resumeOffset == 0)
            _hashJob->restart();
        _hashJob->allow(_resumeOffset);
    }
}

bool DownloadHandlerWeb::update() {
    if (_request.isDone()) return false;
    if (_request.status == EStatus::Paused) return true;
    if (_request.status != EStatus::Progressing || _step != EStep::GetContent) return false;
    if (_verifying) {
        if (!_hashJob->ready()) return true;
        finishVerify(_hashJob->hash());
        return false;
    }
    if (!_webRequest) return false;

    const uint64_t stored = _webRequest->downloadedBytes();
    if (stored > 0 && _webRequest->bodyOffset() != _resumeOffset) {
        // The answer did not continue the file (a server that ignores ranges): it starts over.
        _resumeOffset = _webRequest->bodyOffset();
        _request.downloadedBytes = _resumeOffset + _lastRequestDownloadedBytes;
        if (_hashJob) _hashJob->restart();
    }
    const uint64_t received = stored > _lastRequestDownloadedBytes ? stored - _lastRequestDownloadedBytes : 0;
    _request.onReceiveBytes(received, _request.content->size);
    _lastRequestDownloadedBytes = stored;
    const bool ended = _webRequest->isDone();
    followTransfer(ended);
    if (!ended) return true;

    _request.downloadedBytes = _request.content->getDownloadedBytes();
    _request.error = _webRequest->error();
    releaseWebRequest();
    beginVerify();
    return !_request.isDone();
}

void DownloadHandlerWeb::followTransfer(bool ended) {
    if (!_hashJob) return;
    // An ended transfer that did not continue the file (nothing stored, or started over):
    // rehashing from the start is always right.
    if (ended && _webRequest->bodyOffset() != _resumeOffset) {
        _hashJob->restart();
        return;
    }
    _hashJob->allow(_resumeOffset + _webRequest->downloadedBytes());
}

void DownloadHandlerWeb::onPause(bool paused) {
    if (paused) {
        if (_webRequest) _webRequest->abort();
        releaseWebRequest();
        return;
    }
    if (_verifying) return;  // paused while verifying: the check goes on
    if (Downloader::simulationMode()) {
        onStart();
        return;
    }
    // Resumed from what is on the disk. A transfer that had ended unseen before the pause
    // left the whole file: verify it rather than ask the server for a range past its end.
    const auto& content = *_request.content;
    _request.downloadedBytes = _request.content->getDownloadedBytes();
    if (content.size != 0 && _request.downloadedBytes >= content.size) {
        _request.error.clear();
        beginVerify();
        return;
    }
    openContentRequest();
    _request.status = EStatus::Progressing;
}

void DownloadHandlerWeb::onCancel() {
    releaseWebRequest();
    _hashJob.reset();
    _verifying = false;
}

void DownloadHandlerWeb::releaseWebRequest() { _webRequest.reset(); }

void DownloadHandlerWeb::beginVerify() {
    auto& request = _request;
    auto& content = *request.content;
    if (request.result == EResult::Failed || request.result == EResult::Cancelled) {
        request.status = EStatus::Completed;
        end();
        return;
    }
    if (!request.error.empty()) {
        request.setResult(EResult::Failed, request.error);
        end();
        return;
    }
    if (!fileExists(content.savePath)) {
        request.setResult(EResult::Failed, std::string(DownloadErrors::FileNotExist));
        end();
        return;
    }
    const uint64_t length = fileLength(content.savePath);
    if (content.size != 0 && length != content.size) {
        if (length > content.size) {
            _hashJob.reset();  // stops reading the file before it goes
            content.clear();
            request.downloadedBytes = 0;
        }
        request.setResult(EResult::Failed, DownloadErrors::sizeMismatch(length, content.size));
        end();
        return;
    }
    if (content.hash.empty()) {
        succeed();
        return;
    }
    if (!_hashJob) {
        std::string failure;
        std::string computed = FileHashJob::hashFile(content.savePath, failure);
        if (!failure.empty())
            contentLog(engine::LogSeverity::Error, fmt::format("computeHash {}: {}", content.savePath, failure));
        finishVerify(std::move(computed));
        return;
    }
    _verifying = true;
    _hashJob->finish();
    if (_hashJob->ready()) finishVerify(_hashJob->hash());
}

void DownloadHandlerWeb::finishVerify(std::string computed) {
    _hashJob.reset();
    _verifying = false;
    auto& content = *_request.content;
    if (computed != content.hash) {
        content.clear();
        _request.downloadedBytes = 0;
        _request.setResult(EResult::Failed, DownloadErrors::hashMismatch(computed, content.hash));
        end();
        return;
    }
    succeed();
}

void DownloadHandlerWeb::succeed() {
    _request.content->status = DownloadContent::EStatus::Downloaded;
    _request.setResult(EResult::Success);
    _request.progress = 1;
    end();
}

void DownloadHandlerWeb::end() {
    _hashJob.reset();
    _verifying = false;
    _step = EStep::Ended;
}

}  // namespace content
