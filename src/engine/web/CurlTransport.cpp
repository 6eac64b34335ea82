/*
 * Runs web transfers on one worker thread that drives a curl multi handle. begin() and cancel()
 * put transfers in queues under mutex_ and wake the worker; a round of run() takes both queues,
 * drops the cancelled, starts the new, lets curl move bytes and collects what ended. An Active
 * holds the state of one running transfer, and curl's callbacks reach the WebTransfer through it.
 * active_ and the easy handles are touched by the worker alone, so they need no lock. A transfer
 * must be marked aborted before cancel(), since one still waiting to start is skipped by that
 * mark.
 */
#include "engine/web/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

#include "engine/web/WebTransfer.h"

namespace engine {
namespace {

CURLM* asMulti(void* multi) { return static_cast<CURLM*>(multi); }

void initializeCurlOnce() {
    // curl_global_init has to run before other curl calls and may not race with itself, so several
    // transports share one guarded call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header line for curl's list; "Name;" is curl's way of sending an empty value.
std::string headerLine(const std::string& name, const std::string& value) {
    // "Name: " with nothing after it would make curl leave the header out instead of sending it
    // empty.
    return value.empty() ? name + ";" : name + ": " + value;
}

// "0.3", "30": no trailing zeros.
std::string number(double value) {
    // to_string writes six decimals: 30 becomes "30.000000", loses its zeros to "30." and then the
    // point; 0.3 becomes "0.300000" and then "0.3".
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string seconds(std::chrono::steady_clock::duration duration) {
    return number(std::chrono::duration<double>(duration).count()) + " s";
}

std::chrono::steady_clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

// One running transfer as curl's callbacks see it. Its address is given to curl as callback data,
// error buffer and private pointer, so it must not move while the easy handle lives; active_
// therefore holds it by unique_ptr, and release() has to come before its destruction.
struct CurlTransport::Active {
    using Clock = std::chrono::steady_clock;
    enum class Limit { None, Stalled, TooSlow, TooLate };

    std::shared_ptr<WebTransfer> transfer;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool lengthReported = false;
    char errorText[CURL_ERROR_SIZE] = {};
    // The time limits, watched on every progress call. libcurl's own low-speed check
    // averages over several seconds and knows no overall deadline; these are exact.
    Clock::time_point started = Clock::now();
    // A limit left at zero is switched off.
    Clock::duration stallLimit{};
    Clock::duration deadline{};
    Clock::duration lowSpeedWindow{};
    double lowSpeedBytesPerSecond = 0;
    // Starts at the beginning of the transfer, so waiting for a connection or a first byte counts
    // towards the stall limit too.
    Clock::time_point lastMovement = started;
    curl_off_t lastBytes = 0;
    // (time, bytes moved): one sample per tenth of the low-speed window, the oldest kept
    // is the newest that lies a whole window back.
    std::deque<std::pair<Clock::time_point, curl_off_t>> samples{{started, 0}};
    curl_off_t slowBytes = 0;  // what moved in the last window, when that was too little
    Limit exceeded = Limit::None;

    // curl calls this regularly, even when no bytes move, which is what lets the limits fire on a
    // silent connection. A non-zero return makes curl end the transfer with an error; exceeded
    // remembers which limit was the cause, for limitText().
    static int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
        auto* self = static_cast<Active*>(user);
        if (self->transfer->isAborted()) return 1;
        self->exceeded = self->check(Clock::now(), downloaded + uploaded);
        return self->exceeded == Limit::None ? 0 : 1;
    }

    // Returns the first limit broken, the deadline before the stall and the stall before low
    // speed. `moved` is the running total of both directions, so an upload in progress is not
    // taken for a stall.
    Limit check(Clock::time_point now, curl_off_t moved) {
        if (deadline != Clock::duration{} && now - started >= deadline) return Limit::TooLate;
        if (moved != lastBytes) {
            lastBytes = moved;
            lastMovement = now;
        } else if (stallLimit != Clock::duration{} && now - lastMovement >= stallLimit) {
            return Limit::Stalled;
        }
        if (lowSpeedWindow == Clock::duration{}) return Limit::None;
        // With a 10 s window, samples lie at least 1 s apart. Given samples at 0, 1, 2 and 3 s, a
        // call at 12.3 s drops the first two and measures from the one at 2 s, a span of 10.3 s.
        if (now - samples.back().first >= lowSpeedWindow / 10) samples.emplace_back(now, moved);
        while (samples.size() > 1 && now - samples[1].first >= lowSpeedWindow) samples.pop_front();
        const auto span = now - samples.front().first;
        // Until a whole window has passed there is no verdict, so a slow start is not punished
        // early.
        if (span < lowSpeedWindow) return Limit::None;
        const curl_off_t bytes = moved - samples.front().second;
        // The real span is used, not the nominal window: at 100 bytes/s, a span of 10.3 s needs
        // 1030 bytes.
        if (static_cast<double>(bytes) >= lowSpeedBytesPerSecond * std::chrono::duration<double>(span).count())
            return Limit::None;
        slowBytes = bytes;
        return Limit::TooSlow;
    }

    std::string limitText() const {
        switch (exceeded) {
            case Limit::None: break;
            case Limit::Stalled: return "Transfer stalled: nothing received for " + seconds(stallLimit);
            case Limit::TooSlow:
                return "Transfer too slow: " + std::to_string(slowBytes) + " bytes in the last " + seconds(lowSpeedWindow) +
                       ", below " + number(lowSpeedBytesPerSecond) + " bytes/s";
            case Limit::TooLate: return "Transfer took longer than " + seconds(deadline);
        }
        return {};
    }

    // curl treats a return other than the size it passed as a failure, so 0 ends the transfer.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Active*>(user);
        if (self->transfer->isAborted()) return 0;
        self->transfer->receiveHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Active*>(user);
        // The length is asked for at the first piece of body, when the headers are in; curl gives
        // -1 when it is unknown. It is reported before that piece is handed over, and only once.
        if (!self->lengthReported) {
            self->lengthReported = true;
            curl_off_t length = -1;
            if (curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
                self->transfer->receiveExpectedLength(length);
            }
        }
        // A refusal by receiveBody() becomes 0, which stops curl with a write error.
        return self->transfer->receiveBody(data, size * count) ? size * count : 0;
    }
};

CurlTransport::CurlTransport() {
    initializeCurlOnce();
    multi_ = curl_multi_init();
    // Started last, because run() uses multi_ at once.
    worker_ = std::thread([this] { run(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // A wakeup sent while the worker is not polling still ends its next poll, so the flag is
    // noticed without waiting out the timeout. The multi handle can go only after the join, since
    // the worker uses it to the end.
    curl_multi_wakeup(asMulti(multi_));
    worker_.join();
    curl_multi_cleanup(asMulti(multi_));
}

void CurlTransport::begin(std::shared_ptr<WebTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        toStart_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(asMulti(multi_));
}

void CurlTransport::cancel(const std::shared_ptr<WebTransfer>& transfer) {
    {
        std::lock_guard lock(mutex_);
        toCancel_.push_back(transfer);
    }
    curl_multi_wakeup(asMulti(multi_));
}

void CurlTransport::run() {
    std::vector<std::shared_ptr<WebTransfer>> starting;
    std::vector<std::shared_ptr<WebTransfer>> cancelling;
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Both local vectors were emptied in the round before, so the swap leaves empty queues
            // and the lock is held only briefly.
            starting.swap(toStart_);
            cancelling.swap(toCancel_);
        }
        // Cancelling goes first: a transfer begun and cancelled within the same round is not in
        // active_ yet, and startQueued() then skips it as aborted.
        cancelQueued(cancelling);
        startQueued(starting);
        int running = 0;
        curl_multi_perform(asMulti(multi_), &running);
        collectFinished();
        // Woken early by curl_multi_wakeup when the main thread queues work; while transfers
        // run, the time limits need a look at least this often.
        curl_multi_poll(asMulti(multi_), nullptr, 0, active_.empty() ? 10000 : 50, nullptr);
    }
    // Transfers that are running or still queued at shutdown are finished with an error, so that
    // they do not stay open for good.
    for (auto& active : active_) {
        active->transfer->finish("Web transport stopped");
        release(active.get());
    }
    active_.clear();
    std::lock_guard lock(mutex_);
    for (auto& transfer : toStart_) transfer->finish("Web transport stopped");
    toStart_.clear();
}

void CurlTransport::startQueued(std::vector<std::shared_ptr<WebTransfer>>& transfers) {
    for (auto& transfer : transfers) {
        if (transfer->isAborted()) continue;
        // The clocks in Active start here, so time spent in the queue does not count against the
        // limits.
        auto active = std::make_unique<Active>();
        active->transfer = transfer;
        CURL* easy = active->easy = curl_easy_init();
        const WebTransferPlan& plan = transfer->plan();

        curl_easy_setopt(easy, CURLOPT_URL, plan.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Narrower than the list above, so a web server cannot redirect a request to a local file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(plan.settings.maxRedirects));
        // Keeps curl from using signals for timeouts, which do not go well with threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "gamehost");
        // Bigger reads mean fewer body callbacks (each takes the transfer's lock) per megabyte.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->errorText);
        // Rounded up because 0 would mean curl's own default: 0.0004 s becomes 1 ms, not 0.
        if (plan.settings.connectTimeoutSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(std::ceil(plan.settings.connectTimeoutSeconds * 1000)));
        }
        if (plan.settings.stallTimeoutSeconds > 0) active->stallLimit = toDuration(plan.settings.stallTimeoutSeconds);
        if (plan.deadlineSeconds > 0) active->deadline = toDuration(plan.deadlineSeconds);
        if (plan.settings.lowSpeedBytesPerSecond > 0 && plan.settings.lowSpeedWindowSeconds > 0) {
            active->lowSpeedWindow = toDuration(plan.settings.lowSpeedWindowSeconds);
            active->lowSpeedBytesPerSecond = plan.settings.lowSpeedBytesPerSecond;
        }
        // curl leaves the progress callback uncalled unless this is turned off, and without it
        // neither the limits nor an abort between pieces would work.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Active::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, active.get());
        if (!plan.settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, plan.settings.caFile.c_str());

        for (const auto& [name, value] : plan.headers) {
            active->headers = curl_slist_append(active->headers, headerLine(name, value).c_str());
        }
        if (plan.method == WebMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The explicit size lets the body contain zero bytes. curl does not copy the body, it
            // reads it from the plan.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, plan.body.data());  // the transfer outlives the handle
            // No waiting for "100 Continue": servers that never send it would cost a second.
            active->headers = curl_slist_append(active->headers, "Expect:");
        }
        // A file URL has no Range header, so the offset goes to curl directly; for http the
        // request has already put a Range header in the plan.
        if (plan.local && plan.fileMode == WebFileMode::Append && plan.resumeOffset > 0) {
            curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(plan.resumeOffset));
        }
        // Set once the list is complete, and the list must stay alive until the handle is cleaned
        // up.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, active.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, active.get());

        curl_multi_add_handle(asMulti(multi_), easy);
        active_.push_back(std::move(active));
    }
    transfers.clear();
}

void CurlTransport::cancelQueued(std::vector<std::shared_ptr<WebTransfer>>& transfers) {
    for (const auto& transfer : transfers) {
        auto found = std::find_if(active_.begin(), active_.end(),
                                  [&](const auto& active) { return active->transfer == transfer; });
        // Not found means it has already ended or was never started, and there is nothing to
        // release.
        if (found == active_.end()) continue;
        release(found->get());
        active_.erase(found);
    }
    transfers.clear();
}

void CurlTransport::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        auto* done = reinterpret_cast<Active*>(privateData);
        if (!done) continue;
        // Copied now, because the message is no longer valid once release() takes the handle out
        // of the multi handle.
        const CURLcode code = message->data.result;
        std::string error;
        // A broken limit reaches curl only as a callback abort, so its own text is more telling
        // than curl's. Otherwise the detailed error buffer is preferred to the general text for
        // the code.
        if (done->exceeded != Active::Limit::None) {
            error = done->limitText();
        } else if (code != CURLE_OK) {
            error = done->errorText[0] ? done->errorText : curl_easy_strerror(code);
        }
        // Finished before the release, while the Active is whole; erasing the entry afterwards
        // destroys it.
        done->transfer->finish(error);
        auto found = std::find_if(active_.begin(), active_.end(),
                                  [&](const auto& active) { return active.get() == done; });
        release(done);
        if (found != active_.end()) active_.erase(found);
    }
}

// The order matters: out of the multi handle, then cleaned up, and only then the header list
// freed, which the easy handle refers to. The Active itself stays in active_ for the caller to
// erase.
void CurlTransport::release(Active* active) {
    curl_multi_remove_handle(asMulti(multi_), active->easy);
    curl_easy_cleanup(active->easy);
    curl_slist_free_all(active->headers);
    active->easy = nullptr;
    active->headers = nullptr;
}

}  // namespace engine
