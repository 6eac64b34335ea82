/*
 * Keeps analytics events in memory and in a file with one JSON object per line, and sends them
 * from the front. push() adds at the back, and frame(), called repeatedly, first settles the
 * request in flight and then starts the next one when it is due. The batch being sent is the first
 * inFlightCount_ entries of pending_ rather than a copy taken out, so those entries must stay in
 * place until the answer arrives.
 */
#include "platform/backend/CollectorQueue.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/web/WebRequest.h"
#include "util/data/AtomicFile.h"

namespace platform {

CollectorQueue::CollectorQueue(CollectorSettings settings, std::string queuePath)
    : settings_(std::move(settings)), path_(std::move(queuePath)) {
    load();
}

CollectorQueue::~CollectorQueue() {
    // A batch still in flight stays queued on disk; it goes out at the next start.
    if (inFlight_) inFlight_->abort();
}

// Restores the queue left by an earlier run; a missing file simply gives an empty queue.
void CollectorQueue::load() {
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    size_t damaged = 0;
    while (std::getline(in, line)) {
        rapidjson::Document document;
        document.Parse(line.c_str(), line.size());
        // The last line of a crashed append may be cut short; it was never whole, so never sent.
        if (document.HasParseError() || !document.IsObject()) {
            ++damaged;
            continue;
        }
        pending_.push_back(line);
    }
    if (damaged > 0) {
        engine::Log::warning("analytics queue: " + std::to_string(damaged) + " damaged line(s) skipped in " + path_);
        // Cleans the file at once; otherwise the next append could join a new event to a line that
        // was cut short and lose both.
        rewrite();
    }
}

// Replaces the whole file with the events in memory. If that fails, memory stays as it is and only
// a warning is logged.
void CollectorQueue::rewrite() {
    std::string bytes;
    for (const auto& line : pending_) bytes += line + "\n";
    std::string error;
    if (!util::writeFileAtomically(path_, bytes, &error)) engine::Log::warning("analytics queue not saved: " + error);
}

void CollectorQueue::push(const std::string& jsonLine) {
    pending_.push_back(jsonLine);
    if (pending_.size() > settings_.maxEvents) {
        // Never drop what is being sent: its answer decides its fate.
        const size_t keep = inFlightCount_;
        // Drops the oldest event behind the batch: with 50 in flight, index 50 goes. The event
        // just added ensures there is one at that index.
        pending_.erase(pending_.begin() + static_cast<long>(keep), pending_.begin() + static_cast<long>(keep) + 1);
        // Warns on the 1st, 1001st, 2001st drop and so on, to keep a long outage from flooding the
        // log.
        if (dropped_++ % 1000 == 0)
            engine::Log::warning("analytics queue full (" + std::to_string(settings_.maxEvents) +
                                 " events): dropping the oldest");
        // An append cannot remove the dropped line, so the file is written anew; that also saves
        // the new event, hence the return.
        rewrite();
        return;
    }
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << jsonLine << '\n';
    out.flush();
    if (!out) engine::Log::warning("analytics queue: cannot append to " + path_);
}

void CollectorQueue::startBatch(double now) {
    inFlightCount_ = std::min(settings_.batchSize, pending_.size());
    std::string body;
    for (size_t i = 0; i < inFlightCount_; ++i) body += pending_[i] + "\n";
    inFlight_ = engine::WebRequest::post(settings_.url, std::move(body), "application/x-ndjson");
    inFlight_->setDeadline(30);
    inFlight_->send();
    // Counted from the start of the batch. A success leaves this time in force, while a failure
    // replaces it with the retry pause.
    nextAttempt_ = now + settings_.flushSeconds;
}

void CollectorQueue::frame() {
    const double now = engine::Time::realtimeSinceStartup();
    if (inFlight_) {
        if (!inFlight_->isDone()) return;
        if (inFlight_->isSuccess()) {
            // Removes exactly what was sent: events pushed meanwhile are behind the batch, and
            // push() drops nothing inside it.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(inFlightCount_));
            rewrite();
            pause_ = 0;
        } else {
            // A pause of 0 means the last answer was a success. With the default settings,
            // repeated failures wait 2, 4, 8, 16, 32 and then 60 seconds.
            pause_ = pause_ == 0 ? settings_.retrySeconds : std::min(pause_ * 2, settings_.maxRetrySeconds);
            nextAttempt_ = now + pause_;
            engine::Log::info("analytics collector: " + inFlight_->error() + "; " + std::to_string(pending_.size()) +
                              " event(s) kept, next try in " + std::to_string(static_cast<int>(pause_)) + " s");
        }
        inFlight_.reset();
        inFlightCount_ = 0;
    }
    if (pending_.empty() || now < nextAttempt_) return;
    startBatch(now);
}

}  // namespace platform
