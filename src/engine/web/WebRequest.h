#pragma once
// An engine web request: GET or POST over http(s), or a read of a local file (a file:// URL or
// a plain path), with the body kept in memory or written to a file.
//
//   auto request = engine::WebRequest::get(url);
//   request->downloadToFile(path, engine::WebFileMode::Append);   // resume a partial file
//   request->send();
//   co_await request;                        // or test isDone() once per frame
//   if (request->result() == engine::WebResult::Success) ...
//
// Owned by shared_ptr and used on the main thread only. The transfer runs on the transport's
// thread; what the request reports (done, result, bytes, headers) is a snapshot refreshed by
// WebRequests::poll() once per frame, so it stays stable within a frame. Dropping the last
// owner of a request in flight aborts it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/web/WebTransfer.h"
#include "engine/web/WebTypes.h"

namespace engine {

class WebForm;
class WebTransport;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> get(std::string url);
    // Sends `body` with the Content-Type `contentType` (none when empty).
    static std::shared_ptr<WebRequest> post(std::string url, std::string body, std::string contentType);
    static std::shared_ptr<WebRequest> post(std::string url, const WebForm& form);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before send(). Replaces an earlier value of the same name (names are case-insensitive).
    // In append mode the request sets its own Range. A name that is not an HTTP token, or a
    // value holding a line break or NUL (which would smuggle in further header lines), is
    // refused with a warning: false.
    bool setRequestHeader(std::string name, std::string value);
    // Before send(). The default target is memory. A file is opened without following a
    // symbolic link anywhere below `root` (empty: the file's own directory), which must hold
    // it; see engine/file/ConfinedPath.h.
    void downloadToMemory();
    void downloadToFile(std::string path, WebFileMode mode = WebFileMode::Replace, std::string root = {});
    // Before send(). The stored answer never grows past `bytes`: a memory body, or a file with
    // its resumed part. An answer announced longer fails before anything is stored, one that
    // grows longer stops there; both with TooLarge. 0 (the default): memory bodies keep at
    // most WebSettings::maxMemoryBytes, files have no limit.
    void setMaxBytes(uint64_t bytes);
    // Before send(). The request fails ("Transfer took longer than 60 s") when it has not
    // ended that long after it was sent; 0: no deadline. Unset: WebSettings::deadlineSeconds.
    void setDeadline(double seconds);
    // Before send(). The MD5 of the body (and with `sha256` its SHA-256) is computed as it is
    // written to the file target, so that verifying a fresh download needs no second read of
    // the file (bodyMd5(), bodySha256()).
    void hashBody(bool sha256 = false);

    // Starts the transfer without blocking; a second call does nothing.
    void send();
    // Ends a transfer in flight at once: done, Aborted, "Request aborted". When it returns,
    // the target file is closed and gets no further bytes. Nothing happens once done.
    void abort();

    const std::string& url() const { return plan_.url; }
    WebMethod method() const { return plan_.method; }
    bool isSent() const { return transfer_ != nullptr; }
    bool isDone() const { return state_.done; }
    WebResult result() const { return state_.result; }
    bool isSuccess() const { return state_.result == WebResult::Success; }
    // Any failure that is not an HTTP status: no answer, a body that could not be stored, abort.
    bool isNetworkError() const;
    bool isHttpError() const { return state_.result == WebResult::HttpError; }
    // Empty unless failed: the transport's text, the status line ("HTTP/1.1 404 Not Found"),
    // or what went wrong with the file.
    const std::string& error() const { return state_.error; }
    // The final answer's status; 0 before the answer and for local files.
    long responseCode() const { return state_.responseCode; }
    // Case-insensitive; repeated headers are joined with ", ". Empty when absent.
    std::string responseHeader(std::string_view name) const;
    const WebHeaders& responseHeaders() const { return state_.responseHeaders; }

    // Body bytes stored by this transfer (the dropped body of an error answer does not count).
    uint64_t downloadedBytes() const { return state_.storedBytes; }
    // Body length announced by the answer; -1 while unknown.
    int64_t expectedBytes() const { return state_.expectedBytes; }
    // 0 to 1 of the announced body; 0 while unknown; 1 once done with success.
    float downloadProgress() const;
    // For a file target: the file offset this transfer's body was written from, i.e. the
    // resumed length after a good resume and 0 when the file started over.
    uint64_t bodyOffset() const { return state_.bodyOffset; }

    // Memory target, once done.
    const std::string& text() const { return state_.body; }
    std::span<const uint8_t> data() const;
    // hashBody(), once done with Success: the MD5 of the bytes stored from bodyOffset() on.
    const std::string& bodyMd5() const { return state_.bodyMd5; }
    const std::string& bodySha256() const { return state_.bodySha256; }

private:
    friend class WebRequests;
    WebRequest(WebMethod method, std::string url);
    void refresh();

    WebTransferPlan plan_;
    bool deadlineSet_ = false;
    WebTransferState state_;
    std::shared_ptr<WebTransfer> transfer_;
    std::shared_ptr<WebTransport> transport_;  // the one it was sent on
};

}  // namespace engine
