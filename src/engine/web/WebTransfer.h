#pragma once
// One transfer, shared between the main thread's WebRequest and the transport that performs
// it. The transport feeds the answer in from its own thread (header lines, body bytes, the
// end); the request reads snapshots. Everything here is under one mutex, which is also held
// while body bytes are written, so abort() is a fence: once it returns, nothing more is
// written to the target file by this transfer.
//
// Where the body goes:
//  - memory: every answer's body is kept (error pages included).
//  - file: only a 2xx answer (or a local file read) is written; the bodies of error answers
//    are dropped so that they never land in a partial download. Parent directories are
//    created. The file is opened when the first body byte arrives (or at the end, for an
//    empty body), so an existing file stays untouched by an answer that is not stored.
//  - Append with a partial file of N bytes (N > 0): the request asks for "bytes=N-".
//      206 whose Content-Range starts at N: appended.
//      200 (or any other 2xx): the whole body; the file starts over.
//      206 starting elsewhere or without Content-Range: DataError, file untouched.
//      416 (or any non-2xx): HttpError, file untouched.
//    Local files are read from offset N by the transport and appended.
//  - Otherwise the file is written from its start; a 206 is accepted only when its range
//    starts at 0.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/web/WebTypes.h"

namespace engine {

// What the transport is asked to do; fixed once the request is sent.
struct WebTransferPlan {
    WebMethod method = WebMethod::Get;
    std::string url;
    bool local = false;  // file:// URL
    WebHeaders headers;  // sent as given (the Range of an append resume is among them)
    std::string body;    // POST body
    std::string filePath;  // empty: keep the body in memory
    WebFileMode fileMode = WebFileMode::Replace;
    uint64_t resumeOffset = 0;  // Append: length of the partial file when sent
    WebSettings settings;
};

// A snapshot of the transfer as the main thread sees it.
struct WebTransferState {
    bool done = false;
    WebResult result = WebResult::InProgress;
    std::string error;
    long responseCode = 0;  // 0 for local files
    WebHeaders responseHeaders;
    uint64_t storedBytes = 0;     // body bytes stored in this transfer
    int64_t expectedBytes = -1;   // body length announced by the answer; -1: unknown
    uint64_t bodyOffset = 0;      // file offset where this transfer's body starts
    std::string body;             // memory target: filled once, when the transfer is done
};

class WebTransfer {
public:
    explicit WebTransfer(WebTransferPlan plan);
    ~WebTransfer();
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    const WebTransferPlan& plan() const { return plan_; }

    // Transport side, from any one thread.
    // A raw header line ("HTTP/1.1 200 OK", "Name: value", with or without CRLF). A status
    // line starts a new answer (redirects, 100 Continue) and forgets the earlier headers.
    void receiveHeaderLine(std::string_view line);
    // The body length when no Content-Length header tells it (local files).
    void receiveExpectedLength(int64_t bytes);
    // False: stop the transfer (aborted, or the body cannot be stored).
    bool receiveBody(const char* data, size_t size);
    // The end. An empty text means the transport succeeded; the outcome then follows from
    // the status and from whether the body could be stored.
    void finish(std::string_view transportError);
    bool isAborted() const;

    // Main thread.
    void abort();
    // Copies the state into `state`; moves the memory body into it once done.
    void snapshot(WebTransferState& state);

private:
    bool isSuccessStatus() const;
    bool prepareTarget();
    void failData(std::string text);
    void closeFile();

    const WebTransferPlan plan_;
    mutable std::mutex mutex_;
    WebTransferState state_;
    std::string statusLine_;
    bool targetPrepared_ = false;
    bool discardBody_ = false;
    bool stopped_ = false;  // aborted or failed while storing: take no more bytes
    bool aborted_ = false;
    bool dataFailed_ = false;
    bool bodyTaken_ = false;
    std::FILE* file_ = nullptr;
};

}  // namespace engine
