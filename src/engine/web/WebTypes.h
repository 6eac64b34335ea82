#pragma once
// Plain types of the web layer: methods, file targets, outcomes and the time-out settings.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class WebMethod { Get, Post };

// How a file target treats an existing file. Append resumes a partial file: the request asks
// for the bytes from the file's length on and appends them only when the answer continues the
// file exactly (see WebTransfer.h for the rules).
enum class WebFileMode { Replace, Append };

enum class WebResult {
    InProgress,
    Success,
    NetworkError,  // no answer: refused, timed out, certificate rejected, missing local file, bad URL
    HttpError,     // an answer whose status is not 2xx
    DataError,     // an answer that could not be stored: unwritable file, range that does not fit
    Aborted,
    TooLarge,      // an answer longer than the request's limit: stopped there
};

const char* webResultName(WebResult result);

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

// Transport settings, read when a request is sent. Zero switches a limit off.
struct WebSettings {
    double connectTimeoutSeconds = 15;
    // A transfer that moves no byte, in either direction, for this long fails (also while
    // waiting for the first answer byte).
    double stallTimeoutSeconds = 30;
    // A transfer that moves fewer bytes than this per second (both directions together) over
    // the last lowSpeedWindowSeconds fails, so that a server trickling a byte now and then
    // cannot hold it open for ever. Checked once the transfer has run for a whole window.
    double lowSpeedBytesPerSecond = 512;
    double lowSpeedWindowSeconds = 30;
    // The longest a request may take from its start to its end, for requests that set no
    // deadline of their own (WebRequest::setDeadline).
    double deadlineSeconds = 0;
    // The most a memory target keeps, for requests that set no limit of their own
    // (WebRequest::setMaxBytes): a body read into memory cannot take the process's memory.
    uint64_t maxMemoryBytes = uint64_t{64} << 20;
    // Certificates are checked against the system's CA store; a file here replaces it
    // (tests use a self-signed authority).
    std::string caFile;
    int maxRedirects = 10;
};

}  // namespace engine
