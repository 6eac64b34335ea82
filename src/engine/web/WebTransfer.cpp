/*
 * Turns the answer a transport feeds in into a stored body and one final result. Header lines fill
 * the shared state; the first body bytes make prepareTarget() choose between memory, file and
 * discarding; later chunks go straight to that target and then to a digest if one was asked for.
 * finish() weighs storing failures, transport errors and the status, in that order, while abort()
 * may settle the result earlier. The target belongs to writeMutex_ and the published state to
 * mutex_, taken in that order, and snapshot() carries the state over to the main thread.
 */
#include "engine/web/WebTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/file/ConfinedPath.h"
#include "engine/file/Disk.h"
#include "engine/hash/Digest.h"
#include "engine/hash/Md5.h"
#include "engine/web/BodyHasher.h"
#include "engine/web/WebRequests.h"

namespace engine {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Accepts the text only if all of it is a number: "206" parses, while "206x", " 206" and an empty
// text give nothing. Callers therefore trim first.
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The pointer leads into `headers`, so it must not outlive the lock that guards them. Of repeated
// names the first wins.
const std::string* findHeader(const WebHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (equalsNoCase(key, name)) return &value;
    }
    return nullptr;
}

// The first byte position of "bytes first-last/total".
std::optional<uint64_t> contentRangeStart(const std::string& value) {
    std::string_view text = trim(value);
    if (text.size() < 6 || !equalsNoCase(text.substr(0, 6), "bytes ")) return std::nullopt;
    text = trim(text.substr(6));
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    return parseNumber<uint64_t>(text.substr(0, dash));
}

std::string systemError() { return std::strerror(errno); }

// A body this small is hashed on the transport's thread: handing it to a thread of its own
// would cost more than hashing it.
constexpr uint64_t kInlineHashBytes = 256 << 10;

}  // namespace

// Marks a change of the state for snapshots; made while the state's lock is held.
struct WebTransfer::Change {
    explicit Change(WebTransfer& transfer) : transfer_(transfer) {}
    // Declared after the lock guard, a Change is destroyed before it, so the revision rises after
    // the fields are written and while the lock is still held. An early return without a change
    // costs just one needless copy.
    ~Change() { transfer_.revision_.fetch_add(1, std::memory_order_release); }
    WebTransfer& transfer_;
};

WebTransfer::WebTransfer(WebTransferPlan plan) : plan_(std::move(plan)) {}

WebTransfer::~WebTransfer() { closeFile(); }

void WebTransfer::receiveHeaderLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (stopped_ || line.empty()) return;
    std::lock_guard lock(mutex_);
    const Change change(*this);
    // For "HTTP/1.1 404 Not Found" the rest is "404 Not Found", cut at the next space to "404". A
    // status that does not parse becomes 0, which counts as a failure unless the plan is local.
    if (line.size() > 5 && line.substr(0, 5) == "HTTP/") {
        statusLine_ = std::string(trim(line));
        const size_t space = line.find(' ');
        std::string_view rest = space == std::string_view::npos ? std::string_view() : trim(line.substr(space));
        rest = rest.substr(0, std::min<size_t>(rest.find(' '), rest.size()));
        state_.responseCode = parseNumber<long>(rest).value_or(0);
        state_.responseHeaders.clear();
        ++state_.headersRevision;
        // The length of a redirect's own body must not be measured against the limit for the final
        // answer.
        state_.expectedBytes = -1;
        return;
    }
    // A line starting with a blank continues the previous header's value; the two parts are joined
    // by one space.
    if ((line.front() == ' ' || line.front() == '\t') && !state_.responseHeaders.empty()) {
        state_.responseHeaders.back().second += ' ';
        state_.responseHeaders.back().second += trim(line);
        ++state_.headersRevision;
        return;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string name(trim(line.substr(0, colon)));
    std::string value(trim(line.substr(colon + 1)));
    if (equalsNoCase(name, "Content-Length")) {
        state_.expectedBytes = parseNumber<int64_t>(value).value_or(-1);
    }
    state_.responseHeaders.emplace_back(std::move(name), std::move(value));
    ++state_.headersRevision;
}

void WebTransfer::receiveExpectedLength(int64_t bytes) {
    std::lock_guard lock(mutex_);
    const Change change(*this);
    // Fills a gap only: a length already taken from Content-Length stays.
    if (state_.expectedBytes < 0 && bytes >= 0) state_.expectedBytes = bytes;
}

// Each chunk is stored whole or refused. The checks, the write and the count share one hold of
// writeMutex_, so abort() waits for a chunk being written and the next one sees stopped_.
bool WebTransfer::receiveBody(const char* data, size_t size) {
    {
        std::lock_guard write(writeMutex_);
        if (stopped_) return false;
        if (!targetPrepared_ && !prepareTarget()) return false;
        // Returning true keeps the transfer running, so that finish() can report the HTTP status.
        if (discardBody_) return true;
        const uint64_t cap = plan_.maxBytes;
        // With an offset of 600, 300 bytes stored and a limit of 1000, a chunk of 100 still fits;
        // one of 200 would make 1100 and is refused entirely, leaving the file at 900.
        if (cap != 0 && bodyOffset_ + stored_ + size > cap) {
            failStoring(WebResult::TooLarge, "Answer over the limit of " + std::to_string(cap) + " bytes");
            return false;
        }
        if (plan_.filePath.empty()) {
            // Read only once done, under both locks: this lock is enough.
            body_.append(data, size);
            storedBytes_.store(stored_ += size, std::memory_order_release);
            return true;
        }
        if (!disk::writeAll(fd_, data, size)) {
            failStoring(WebResult::DataError, "Cannot write " + plan_.filePath + ": " + systemError());
            return false;
        }
        storedBytes_.store(stored_ += size, std::memory_order_release);
    }
    // Off the locks: only this thread feeds the digest, and the bytes are in the file.
    if (md5_) md5_->update(data, size);
    if (sha256_) sha256_->update(data, size);
    if (hasher_) hasher_->feed(data, size);
    return true;
}

void WebTransfer::finish(std::string_view transportError) {
    std::lock_guard write(writeMutex_);
    {
        std::lock_guard lock(mutex_);
        // After abort() the late end from the transport changes nothing: the result stays Aborted.
        if (state_.done) return;
    }
    // An empty answer still creates (or empties) its file.
    if (transportError.empty() && !targetPrepared_ && !stopped_) prepareTarget();
    // fd_ becomes -1 before the result is looked at, so closeFile() inside failStoring() cannot
    // close the descriptor twice. A failing close counts as a failed write, since some file
    // systems report write errors only then.
    if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0 && storeFailure_ == WebResult::InProgress) {
        failStoring(WebResult::DataError, "Cannot write " + plan_.filePath + ": " + systemError());
    }
    std::lock_guard lock(mutex_);
    const Change change(*this);
    // Comes before the transport's text: a transport told to stop by receiveBody() may report an
    // error of its own, which would hide the real cause.
    if (storeFailure_ != WebResult::InProgress) {
        state_.result = storeFailure_;
        state_.error = storeError_;
    } else if (!transportError.empty()) {
        state_.result = WebResult::NetworkError;
        state_.error = std::string(transportError);
    } else if (!isSuccessStatus(state_.responseCode)) {
        state_.result = WebResult::HttpError;
        state_.error = statusLine_.empty() ? "HTTP " + std::to_string(state_.responseCode) : statusLine_;
    } else if (hasher_) {
        // Done once the hasher has caught up (unless aborted meanwhile).
        hasher_->finish([this](std::string md5, std::string sha256) {
            std::lock_guard done(mutex_);
            const Change change(*this);
            if (state_.done) return;
            state_.bodyMd5 = std::move(md5);
            state_.bodySha256 = std::move(sha256);
            state_.result = WebResult::Success;
            state_.done = true;
            WebRequests::noteTransferEnded();
        });
        return;
    } else {
        state_.result = WebResult::Success;
        if (md5_) state_.bodyMd5 = md5_->finish();
        if (sha256_) state_.bodySha256 = sha256_->finish();
    }
    state_.done = true;
    // Runs with both locks held. That cannot deadlock with WebRequests::poll(), which releases the
    // counter's lock before it refreshes any request.
    WebRequests::noteTransferEnded();
}

bool WebTransfer::isAborted() const { return aborted_; }

void WebTransfer::abort() {
    std::lock_guard write(writeMutex_);
    std::lock_guard lock(mutex_);
    const Change change(*this);
    // A result already settled is kept. A storing failure that finish() has not yet published,
    // however, is reported as Aborted.
    if (state_.done) return;
    aborted_ = stopped_ = true;
    closeFile();
    state_.result = WebResult::Aborted;
    state_.error = "Request aborted";
    state_.done = true;
}

void WebTransfer::snapshot(WebTransferState& state) {
    // Polled every frame while the transport writes: byte counts come without the lock, the
    // rest only when it changed.
    state.storedBytes = storedBytes_.load(std::memory_order_acquire);
    // The caller's revision starts at 0 and this one at 1, so the first call copies in any case.
    if (state.revision == revision_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    state.revision = revision_.load(std::memory_order_relaxed);
    state.done = state_.done;
    state.result = state_.result;
    if (state.error != state_.error) state.error = state_.error;
    state.responseCode = state_.responseCode;
    // Headers change a few times per transfer; a poll per frame need not copy them.
    if (state.headersRevision != state_.headersRevision) {
        state.responseHeaders = state_.responseHeaders;
        state.headersRevision = state_.headersRevision;
    }
    // Read again under the lock, so that a state seen as done comes with its final byte count and
    // not one loaded before the last chunk.
    state.storedBytes = storedBytes_.load(std::memory_order_acquire);
    state.expectedBytes = state_.expectedBytes;
    state.bodyOffset = state_.bodyOffset;
    // The body is moved, so it reaches just the first snapshot that sees the end; later calls
    // leave the caller's copy as it is.
    if (state_.done && !bodyTaken_) {
        state.body = std::move(body_);
        state.bodyMd5 = state_.bodyMd5;
        state.bodySha256 = state_.bodySha256;
        bodyTaken_ = true;
    }
}

bool WebTransfer::isSuccessStatus(long responseCode) const {
    if (plan_.local) return true;
    return responseCode >= 200 && responseCode < 300;
}

// Decides, once per transfer, where the answer's body goes (see the header's rules).
// The answer's head is complete by now: it is read under the state's lock once.
bool WebTransfer::prepareTarget() {
    // Set before anything can fail, so that finish() does not try a second time after a failure.
    targetPrepared_ = true;
    long responseCode = 0;
    int64_t expected = -1;
    std::optional<std::string> range;
    {
        std::lock_guard lock(mutex_);
        responseCode = state_.responseCode;
        expected = state_.expectedBytes;
        if (const std::string* found = findHeader(state_.responseHeaders, "Content-Range")) range = *found;
    }
    // Decided before the limit is checked: a long error page for a file target ends as HttpError,
    // not TooLarge.
    if (!plan_.filePath.empty() && !isSuccessStatus(responseCode)) {
        discardBody_ = true;
        return true;
    }
    // An empty partial file has nothing to resume, so Append then acts like Replace.
    const bool resuming = plan_.fileMode == WebFileMode::Append && plan_.resumeOffset > 0;
    bool append = false;
    if (!plan_.filePath.empty() && !plan_.local && responseCode == 206) {
        const uint64_t wanted = resuming ? plan_.resumeOffset : 0;
        const auto start = range ? contentRangeStart(*range) : std::nullopt;
        // A missing or unreadable range is an empty optional, which differs from every number and
        // so fails too. Resuming at 500, "bytes 500-999/1000" passes and "bytes 0-999/1000" fails,
        // before the file is opened.
        if (start != wanted) {
            failStoring(WebResult::DataError, "Range answer \"" + range.value_or(std::string()) +
                                                  "\" does not continue the file " + plan_.filePath + " at " +
                                                  std::to_string(wanted) + " bytes");
            return false;
        }
        append = resuming;
    } else if (!plan_.filePath.empty() && plan_.local) {
        append = resuming;  // the transport read the file from the offset on
    }
    // Any other 2xx to a ranged request carries the whole body: the file starts over.
    bodyOffset_ = append ? plan_.resumeOffset : 0;
    {
        std::lock_guard lock(mutex_);
        const Change change(*this);
        state_.bodyOffset = bodyOffset_;
    }
    const uint64_t cap = plan_.maxBytes;
    // A 206 announces just the remaining part, so the offset is added: 500 on disk plus 600
    // announced exceeds a limit of 1000. Checked ahead of openFile(), which might truncate the
    // existing file.
    if (cap != 0 && expected >= 0 && bodyOffset_ + static_cast<uint64_t>(expected) > cap) {
        failStoring(WebResult::TooLarge, "Answer of " + std::to_string(bodyOffset_ + static_cast<uint64_t>(expected)) +
                                             " bytes over the limit of " + std::to_string(cap) + " bytes");
        return false;
    }
    if (plan_.filePath.empty()) return true;
    if (!openFile(append)) return false;
    if (plan_.hashBody) {
        // Up to 262144 announced bytes are hashed inline; a longer or unknown length goes to the
        // hasher. Exactly one of the two is set up, before the first byte is stored.
        if (expected >= 0 && static_cast<uint64_t>(expected) <= kInlineHashBytes) {
            md5_ = std::make_unique<Md5>();
            if (plan_.hashBodySha256) sha256_ = std::make_unique<Digest>(Digest::Kind::Sha256);
        } else {
            hasher_ = std::make_unique<BodyHasher>(plan_.hashBodySha256);
        }
    }
    return true;
}

bool WebTransfer::openFile(bool append) {
    namespace fs = std::filesystem;
    std::string root = plan_.fileRoot;
    if (root.empty()) {
        std::error_code ec;
        // Made absolute first, because a bare file name has no parent directory to serve as root.
        root = fs::absolute(fs::path(plan_.filePath), ec).parent_path().string();
    }
    confined::Opened opened =
        confined::openForWriting(root, plan_.filePath, append ? O_WRONLY | O_APPEND | O_CREAT : O_WRONLY | O_CREAT | O_TRUNC);
    if (opened.fd < 0) {
        failStoring(WebResult::DataError, std::move(opened.error));
        return false;
    }
    fd_ = opened.fd;
    struct stat info {};
    // O_APPEND writes at the file's current end, so its size must still equal the offset asked
    // for. If 500 bytes became 520, the body would land 20 bytes too far; a file deleted meanwhile
    // is created anew with size 0 and fails here as well.
    if (append && (::fstat(fd_, &info) != 0 || static_cast<uint64_t>(info.st_size) != plan_.resumeOffset)) {
        failStoring(WebResult::DataError, "The partial file " + plan_.filePath + " changed during the transfer");
        return false;
    }
    return true;
}

// Called with writeMutex_ held. It records the failure without touching the published state;
// finish() turns it into the result.
void WebTransfer::failStoring(WebResult result, std::string text) {
    stopped_ = true;
    storeFailure_ = result;
    storeError_ = std::move(text);
    closeFile();
}

void WebTransfer::closeFile() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace engine
