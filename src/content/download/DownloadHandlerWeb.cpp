/*
 * Carries one download from web request to verified file, driven by repeated calls of update().
 * Starting or resuming opens the request, update() reports its bytes until it is done, and
 * endTransfer() hands the outcome to beginVerify(). The checks run at once or through a hash job,
 * and lead to end(), which closes the attempt. The request's downloadedBytes links the steps:
 * openContentRequest() chooses between appending and replacing by it, so it must match the file on
 * the disk beforehand.
 */
#include "content/download/DownloadHandlerWeb.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/TransferLimits.h"
#include "content/config/Utility.h"
#include "content/download/ContentPathGuard.h"
#include "content/download/DownloadErrors.h"
#include "content/download/DownloadRequest.h"
#include "content/download/Downloader.h"
#include "content/trust/PublisherTrust.h"
#include "engine/file/ConfinedPath.h"
#include "engine/file/Disk.h"
#include "engine/hash/Digest.h"
#include "engine/web/WebRequest.h"

namespace content {
namespace {

using EState = DownloadRequestBase::EState;
using EResult = DownloadRequestBase::EResult;

// The source of a simulated download: a plain file anywhere.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

uint64_t fileLength(const std::string& path) {
    std::error_code ec;
    auto length = std::filesystem::file_size(path, ec);
    // On failure file_size() returns the largest possible value, which must not pass for a length.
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
        // A count of 0 makes openContentRequest() replace the file, so a simulated download starts
        // over instead of resuming.
        _request.downloadedBytes = 0;
        if (fileExists(_sourceUrl)) _request.onGetDownloadSize(fileLength(_sourceUrl));
    }
    openContentRequest();
    _request.onTransferOpened();
}

void DownloadHandlerWeb::openContentRequest() {
    const auto& content = *_request.content;
    const TransferLimits& limits = transferLimits();
    const std::string root = downloadRootOf(content.savePath);
    _webRequest = engine::WebRequest::get(_sourceUrl);
    // With 500 bytes on the disk the header reads "bytes=500-": offsets count from 0, so this is
    // the first byte still lacking.
    if (_request.downloadedBytes != 0) {
        // The engine's append target asks for the same range itself (from the file's length,
        // which downloadedBytes was just measured from) and appends only a matching answer.
        _webRequest->setRequestHeader("Range", "bytes=" + std::to_string(_request.downloadedBytes) + "-");
        _webRequest->downloadToFile(content.savePath, engine::WebFileMode::Append, root);
    } else {
        _webRequest->downloadToFile(content.savePath, engine::WebFileMode::Replace, root);
    }
    // The file never grows past what the catalogue says it is.
    _webRequest->setMaxBytes(content.size != 0 ? content.size : limits.unknownSizeMaxBytes);
    _webRequest->setDeadline(limits.downloadDeadlineSeconds);
    // Without an expected MD5 no hashing of the body is asked for; a SHA-256 given alone is then
    // taken from the file by beginSha256().
    if (!content.hash.empty()) _webRequest->hashBody(!content.sha256.empty());
    _webRequest->send();
    _lastRequestDownloadedBytes = 0;
    _resumeOffset = _request.downloadedBytes;
    _step = EStep::GetContent;
    _request.beginBandwidthSample();
}

bool DownloadHandlerWeb::update() {
    if (_request.isDone()) return false;
    if (_request.state() == EState::Paused) return true;
    if (_request.state() != EState::Progressing || _step != EStep::GetContent) return false;
    // While a hash job runs the web request is already gone, so the job has to be looked at first.
    if (_hashJob) {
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
    }
    // Only the growth since the last call is reported: 300 stored after 200 gives 100. A count
    // that fell gives 0, as the unsigned difference would wrap round.
    const uint64_t received = stored > _lastRequestDownloadedBytes ? stored - _lastRequestDownloadedBytes : 0;
    _request.onReceiveBytes(received, _request.content->size);
    _lastRequestDownloadedBytes = stored;
    if (!_webRequest->isDone()) return true;
    endTransfer();
    // Not done at this point means a hash job is still running and must be polled.
    return !_request.isDone();
}

void DownloadHandlerWeb::endTransfer() {
    // Moved out so that the member is null from here on, while the local keeps the request alive
    // for the reads below.
    const auto web = std::move(_webRequest);
    auto& content = *_request.content;
    // Taken from the disk, not from the transfer's count, because the file is what a later resume
    // continues.
    _request.downloadedBytes = content.getDownloadedBytes();
    _request.error = web->error();
    // For example, a resume at 600 whose answer announces 500 bytes, for a content of 1000, fails
    // as size 1100 against 1000.
    if (web->result() == engine::WebResult::TooLarge) {
        // Longer than the file can be: what arrived is no prefix worth resuming. An answer
        // that said its length fails as the file it would have made.
        if (content.size != 0 && web->expectedBytes() >= 0)
            _request.error = DownloadErrors::sizeMismatch(web->bodyOffset() + static_cast<uint64_t>(web->expectedBytes()),
                                                          content.size);
        contentLog(engine::LogSeverity::Warning, fmt::format("Download of {}: {}", _sourceUrl, web->error()));
        content.clear();
        _request.downloadedBytes = 0;
    } else if (web->result() == engine::WebResult::DataError) {
        dropPartialOnFullDisk();
    }
    // A body written from the file's start is the whole file: its digest needs no second read.
    if (web->bodyOffset() == 0)
        beginVerify(web->bodyMd5(), web->bodySha256());
    else
        beginVerify({});
}

void DownloadHandlerWeb::dropPartialOnFullDisk() {
    auto& content = *_request.content;
    const uint64_t margin = transferLimits().freeSpaceMarginBytes;
    const auto free = engine::disk::freeBytes(content.savePath);
    // The partial file stays when the free space cannot be read, when the margin is intact (the
    // write failed for some other reason), or when nothing was stored.
    if (!free || *free >= margin || content.getDownloadedBytes() == 0) return;
    contentLog(engine::LogSeverity::Warning,
               fmt::format("Dropped the partial download {}: {} free on the disk, {} must stay free", content.savePath,
                           Utility::formatBytes(*free), Utility::formatBytes(margin)));
    content.clear();
    _request.downloadedBytes = 0;
}

void DownloadHandlerWeb::onPause(bool paused) {
    if (paused) {
        // The transfer is given up rather than suspended: resuming opens a new request from the
        // length then found on the disk.
        if (_webRequest) _webRequest->abort();
        _webRequest.reset();
        return;
    }
    if (_hashJob) return;  // paused while verifying: the check goes on
    if (Downloader::simulationMode()) {
        onStart();
        return;
    }
    // Resumed from what is on the disk. A transfer that had ended unseen before the pause
    // left the whole file: verify it rather than ask the server for a range past its end.
    const auto& content = *_request.content;
    _request.downloadedBytes = _request.content->getDownloadedBytes();
    // With an unknown size (0) a complete file cannot be recognized here, so the server is asked.
    if (content.size != 0 && _request.downloadedBytes >= content.size) {
        // An error left from the earlier attempt would make beginVerify() fail before it looked at
        // the file.
        _request.error.clear();
        beginVerify({});
        return;
    }
    openContentRequest();
    _request.onTransferOpened();
}

void DownloadHandlerWeb::onCancel() {
    // Drops only this handler's work; the partial file is not deleted here.
    _webRequest.reset();
    _hashJob.reset();
    _hashingSha256 = false;
    _bodySha256.clear();
}

void DownloadHandlerWeb::beginVerify(const std::string& bodyDigest, std::string bodySha256) {
    // Kept in a member because the MD5 may come from a hash job, and beginSha256() then runs in a
    // later update().
    _bodySha256 = std::move(bodySha256);
    auto& request = _request;
    auto& content = *request.content;
    if (request.state() == EState::Failed || request.state() == EState::Cancelled) {
        end();
        return;
    }
    // Tested before the size, so that an interrupted transfer reports its cause and not the short
    // file that results from it.
    if (!request.error.empty()) {
        request.setResult(EResult::Failed, request.error);
        end();
        return;
    }
    const auto length = engine::confined::fileSize(downloadRootOf(content.savePath), content.savePath);
    if (!length) {
        request.setResult(EResult::Failed, std::string(DownloadErrors::FileNotExist));
        end();
        return;
    }
    if (content.size != 0 && *length != content.size) {
        // For a size of 1000, a file of 1200 bytes cannot be a prefix and goes; one of 800 stays
        // to be continued.
        if (*length > content.size) {
            content.clear();
            request.downloadedBytes = 0;
        }
        request.setResult(EResult::Failed, DownloadErrors::sizeMismatch(*length, content.size));
        end();
        return;
    }
    if (content.hash.empty()) {
        beginSha256();
        return;
    }
    if (!bodyDigest.empty()) {
        finishVerify(bodyDigest);
        return;
    }
    // computeHash() gives an empty text for a file it cannot read. The expected hash is not empty
    // here, so that counts as a mismatch.
    if (*length <= Downloader::inlineHashLimit()) {
        finishVerify(Utility::computeHash(content.savePath));
        return;
    }
    _hashJob = std::make_unique<FileHashJob>(content.savePath);
    if (_hashJob->ready()) finishVerify(_hashJob->hash());
}

void DownloadHandlerWeb::beginSha256() {
    auto& content = *_request.content;
    if (content.sha256.empty()) {
        succeed();
        return;
    }
    // Set before a digest is handed on, since finishVerify() chooses the expected value by this
    // flag.
    _hashingSha256 = true;
    if (!_bodySha256.empty()) {
        finishVerify(std::exchange(_bodySha256, {}));
        return;
    }
    if (content.getDownloadedBytes() <= Downloader::inlineHashLimit()) {
        std::string failure;
        std::string computed = engine::Digest::ofFile(engine::Digest::Kind::Sha256, content.savePath, failure);
        if (!failure.empty()) contentLog(engine::LogSeverity::Error, fmt::format("sha256 {}: {}", content.savePath, failure));
        finishVerify(std::move(computed));
        return;
    }
    _hashJob = std::make_unique<FileHashJob>(content.savePath, engine::Digest::Kind::Sha256);
    if (_hashJob->ready()) finishVerify(_hashJob->hash());
}

// Runs once for each digest the content gives: a matching MD5 leads on to beginSha256(), a
// matching SHA-256 to success. `computed` is taken by value, so it outlives the job released
// first.
void DownloadHandlerWeb::finishVerify(std::string computed) {
    _hashJob.reset();
    auto& content = *_request.content;
    const bool sha256 = std::exchange(_hashingSha256, false);
    const std::string& expected = sha256 ? content.sha256 : content.hash;
    if (computed != expected) {
        std::string refusal = sha256 ? DownloadErrors::sha256Mismatch(computed, expected)
                                     : DownloadErrors::hashMismatch(computed, expected);
        // The MD5 matched and the signed catalogue's SHA-256 did not: a file made to collide.
        if (sha256) contentLog(engine::LogSeverity::Error, trust::PublisherTrust::refusal(content.url, refusal));
        // Deleted so that a retry fetches the file from byte 0 instead of resuming one that cannot
        // match.
        content.clear();
        _request.downloadedBytes = 0;
        _request.setResult(EResult::Failed, std::move(refusal));
        end();
        return;
    }
    if (!sha256) {
        beginSha256();
        return;
    }
    succeed();
}

// Reached when the digests the content gives have matched. With no size and no hashes given, it is
// enough that the file exists.
void DownloadHandlerWeb::succeed() {
    _request.content->status = DownloadContent::EStatus::Downloaded;
    _request.setResult(EResult::Success);
    _request.progress = 1;
    end();
}

// Clears what verification left behind and marks the step Ended, after which update() does nothing
// until openContentRequest() sets GetContent again. Success and cancellation leave no log line
// here.
void DownloadHandlerWeb::end() {
    _hashJob.reset();
    _hashingSha256 = false;
    _bodySha256.clear();
    _step = EStep::Ended;
    if (_request.state() == EState::Failed)
        contentLog(engine::LogSeverity::Warning, fmt::format("Download of {} failed: {}", _sourceUrl, _request.error));
}

}  // namespace content
