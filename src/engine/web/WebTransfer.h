#pragma once
// One transfer, shared between the main thread's WebRequest and the transport that performs
// it. The transport feeds the answer in from its own thread (header lines, body bytes, the
// end); the request reads snapshots. Body bytes are written under a lock of their own, which
// abort() takes too, so abort() is a fence: once it returns, nothing more is written to the
// target file by this transfer. Snapshots take only the state's lock, so the main thread
// never waits for a write.
//
// Where the body goes:
//  - memory: every answer's body is kept (error pages included).
//  - file: only a 2xx answer (or a local file read) is written; the bodies of error answers
//    are dropped so that they never land in a partial download. The file is opened when the
//    first body byte arrives (or at the end, for an empty body), so an existing file stays
//    untouched by an answer that is not stored. It is opened below the plan's root without
//    following a symbolic link (engine/file/ConfinedPath.h); missing directories are made.
//  - Append with a partial file of N bytes (N > 0): the request asks for "bytes=N-".
//      206 whose Content-Range starts at N: appended.
//      200 (or any other 2xx): the whole body; the file starts over.
//      206 starting elsewhere or without Content-Range: DataError, file untouched.
//      416 (or any non-2xx): HttpError, file untouched.
//    Local files are read from offset N by the transport and appended.
//  - Otherwise the file is written from its start; a 206 is accepted only when its range
//    starts at 0.
//  - The limit (maxBytes): an answer whose announced length would take the target past it
//    fails with TooLarge before anything is stored; one that grows past it stops with
//    TooLarge, keeping only the bytes stored before the one that would cross it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/web/WebTypes.h"

namespace engine {

class BodyHasher;
class Digest;
class Md5;

// What the transport is asked to do; fixed once the request is sent.
struct WebTransferPlan {
    WebMethod method = WebMethod::Get;
    std::string url;
    bool local = false;  // file:// URL
    WebHeaders headers;  // sent as given (the Range of an append resume is among them)
    std::string body;    // POST body
    std::string filePath;  // empty: keep the body in memory
    WebFileMode fileMode = WebFileMode::Replace;
    std::string fileRoot;   // no link is followed below it; empty: the file's own directory
    uint64_t resumeOffset = 0;  // Append: length of the partial file when sent
    uint64_t maxBytes = 0;      // the target never grows past it; 0: no limit
    double deadlineSeconds = 0;  // 0: none
    bool hashBody = false;       // compute the MD5 of the stored body
    bool hashBodySha256 = false;  // with hashBody: its SHA-256 too (a signed catalogue's hash)
    WebSettings settings;
};

// A snapshot of the transfer as the main thread sees it.
struct WebTransferState {
    bool done = false;
    WebResult result = WebResult::InProgress;
    std::string error;
    long responseCode = 0;  // 0 for local files
    WebHeaders responseHeaders;
    uint64_t headersRevision = 0;  // changes whenever responseHeaders do
    uint64_t revision = 0;         // of the transfer's state when copied
    uint64_t storedBytes = 0;     // body bytes stored in this transfer
    int64_t expectedBytes = -1;   // body length announced by the answer; -1: unknown
    uint64_t bodyOffset = 0;      // file offset where this transfer's body starts
    std::string body;             // memory target: filled once, when the transfer is done
    std::string bodyMd5;          // hashBody: the digest of the stored body, once succeeded
    std::string bodySha256;       // hashBodySha256: the same, as SHA-256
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
    // False: stop the transfer (aborted, too large, or the body cannot be stored).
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
    bool isSuccessStatus(long responseCode) const;
    bool prepareTarget();
    bool openFile(bool append);
    // Storing failed (DataError or TooLarge): take no more bytes.
    void failStoring(WebResult result, std::string text);
    void closeFile();

    const WebTransferPlan plan_;
    struct Change;
    // The state the main thread reads; under mutex_, but for the byte count, which the
    // transport publishes without it. revision_ changes with everything else.
    mutable std::mutex mutex_;
    WebTransferState state_;
    std::atomic<uint64_t> revision_{1};
    std::atomic<uint64_t> storedBytes_{0};
    std::string statusLine_;
    bool bodyTaken_ = false;
    // The target; under writeMutex_ (taken before mutex_ where both are held).
    std::mutex writeMutex_;
    bool targetPrepared_ = false;
    bool discardBody_ = false;
    uint64_t bodyOffset_ = 0;
    uint64_t stored_ = 0;
    std::string body_;  // memory target
    WebResult storeFailure_ = WebResult::InProgress;  // DataError or TooLarge once storing failed
    std::string storeError_;
    int fd_ = -1;
    // hashBody: a small body on the transport's thread, a large one beside it (the transfer
    // is done once the digest is in).
    std::unique_ptr<Md5> md5_;
    std::unique_ptr<Digest> sha256_;
    std::unique_ptr<BodyHasher> hasher_;
    std::atomic<bool> stopped_{false};  // aborted or failed while storing
    std::atomic<bool> aborted_{false};
};

}  // namespace engine
