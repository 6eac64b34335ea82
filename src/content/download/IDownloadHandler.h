#pragma once
// How a download request moves its bytes. The default is DownloadHandlerWeb; tests and
// special sources plug in their own through Downloader::setCreateHandler.
namespace content {

class IDownloadHandler {
public:
    virtual ~IDownloadHandler() = default;
    // Opens the transfer (the request has measured its partial file into downloadedBytes).
    virtual void onStart() = 0;
    // true: stop the transfer; false: resume it from the file's length.
    virtual void onPause(bool paused) = 0;
    // Advances once per frame; false once the request is done.
    virtual bool update() = 0;
    // Releases the transfer; the request is already Cancelled.
    virtual void onCancel() = 0;
};

}  // namespace content
