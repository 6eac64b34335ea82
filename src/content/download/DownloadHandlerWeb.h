#pragma once
// The default download handler: an engine web request that writes the body straight to the
// save path, resumed from a partial file with "Range: bytes=N-" and appended, or written
// from the start when there is none. When the transfer ends the file is verified: transport
// error, missing file, size, then MD5. A file longer than expected or with the wrong hash is
// deleted; a short one stays for a later resume.
//
// Hashing never stalls a frame: for files above Downloader::inlineHashLimit a worker thread
// hashes the bytes as they land, so only the tail is left when the transfer ends; smaller
// files are hashed at once when it ends.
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
    // The transfer has ended and the hash is being finished off the frame.
    bool verifying() const { return _verifying; }

private:
    void openContentRequest();
    void releaseWebRequest();
    // Tells the hash worker how much of the file the current transfer has made final.
    void followTransfer(bool ended);
    // The transfer has ended: verify what is on the disk.
    void beginVerify();
    void finishVerify(std::string computed);
    void succeed();
    void end();

    std::shared_ptr<engine::WebRequest> _webRequest;
    uint64_t _lastRequestDownloadedBytes = 0;
    EStep _step = EStep::GetContent;
    DownloadRequest& _request;
    std::string _sourceUrl;
    // Where the current transfer's body is written from; the request's byte count and the
    // hash follow a server that starts the file over.
    uint64_t _resumeOffset = 0;
    std::unique_ptr<FileHashJob> _hashJob;  // follows the file while it is written
    bool _verifying = false;
};

}  // namespace content
