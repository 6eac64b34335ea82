#pragma once
// The default download handler: an engine web request that writes the body straight to the
// save path, resumed from a partial file with "Range: bytes=N-" and appended, or written
// from the start when there is none. When the transfer ends the file is verified: transport
// error, missing file, size, MD5, then SHA-256 when the content gives one (from a signed
// catalogue). A file longer than expected or with a wrong hash is deleted; a short one stays
// for a later resume.
//
// What the server may send is bounded: the file never grows past the content's size (past
// TransferLimits::unknownSizeMaxBytes when the size is not known; a longer answer is stopped
// there and its file deleted), and each attempt has TransferLimits::downloadDeadlineSeconds.
// The file is opened without following a symbolic link below its directory. When a write
// fails and the disk is left with less than TransferLimits::freeSpaceMarginBytes free, the
// partial file is dropped, so that the player's saves still fit. Every failure is logged
// with its reason.
//
// Hashing never stalls a frame and rarely reads the file again: the transfer hashes the
// bytes as it writes them, so a file written from its start is verified by that digest. A
// resumed file is hashed whole when its transfer ends: at once up to
// Downloader::inlineHashLimit, by a worker thread above it. The SHA-256 is taken the same
// way once the MD5 matched.
//
// A server that ignores the range and sends the whole file makes the file start over
// instead of growing a second copy (the engine's file target does that); the byte count and
// the hash follow. Certificates are checked in the standard way by the engine's transport.
#include <cstdint>
#include <memory>
#include <string>

#include "content/download/FileHashJob.h"
#include "content/download/IDownloadHandler.h"

namespace engine {
class WebRequest;
}

namespace content {

class DownloadRequest;

class DownloadHandlerWeb final : public IDownloadHandler {
public:
    enum class EStep : int32_t { GetContent = 0, Ended = 1 };

    explicit DownloadHandlerWeb(DownloadRequest& request);
    ~DownloadHandlerWeb() override;

    void onStart() override;
    void onPause(bool paused) override;
    bool update() override;
    void onCancel() override;

    EStep step() const { return _step; }
    // The web request in flight; null when idle (tests look at its headers).
    const std::shared_ptr<engine::WebRequest>& webRequest() const { return _webRequest; }
    // The transfer has ended and the file is being hashed off the frame.
    bool verifying() const { return _hashJob != nullptr; }

private:
    void openContentRequest();
    // The web request is done: take its outcome, then verify what is on the disk.
    void endTransfer();
    void dropPartialOnFullDisk();
    // `bodyDigest`: the MD5 of the whole file as the transfer wrote it; empty: hash the file.
    // `bodySha256` likewise for the SHA-256 (kept for beginSha256()).
    void beginVerify(const std::string& bodyDigest, std::string bodySha256 = {});
    // The MD5 matched (or none is given): the SHA-256, when the content gives one.
    void beginSha256();
    void finishVerify(std::string computed);
    void succeed();
    void end();

    std::shared_ptr<engine::WebRequest> _webRequest;
    uint64_t _lastRequestDownloadedBytes = 0;
    EStep _step = EStep::GetContent;
    DownloadRequest& _request;
    std::string _sourceUrl;
    // Where the current transfer's body is written from; the request's byte count follows a
    // server that starts the file over.
    uint64_t _resumeOffset = 0;
    std::unique_ptr<FileHashJob> _hashJob;  // hashes a resumed file off the frame
    bool _hashingSha256 = false;            // the digest under way is the SHA-256
    std::string _bodySha256;                // the transfer's SHA-256 of the whole file, if it made one
};

}  // namespace content
