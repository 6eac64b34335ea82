/*
 * Plays the part of a network by feeding prepared answers into a WebTransfer through the same
 * receive calls curl's callbacks use. begin() records the request, lets answerFor() work out the
 * final answer, sends the headers with start(), and then either delivers the body and ends the
 * transfer at once or keeps both in held_. Held transfers move on through deliver() and
 * finishHeld(), or vanish through cancel(). There is no lock and no thread, so all calls must come
 * from one thread.
 */
#include "engine/web/FakeWebTransport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/web/WebTransfer.h"

namespace engine {
namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so a mere prefix does not match. The casts are
    // needed because tolower is undefined for negative chars.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%20b" becomes "a b". A percent sign without two hex digits after it is kept as it stands, so
// "50%" comes through unchanged.
std::string decodePercent(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// N of "bytes=N-"; other forms are not served as ranges.
std::optional<uint64_t> openRangeStart(std::string_view value) {
    // Eight characters is the shortest valid form, "bytes=0-".
    if (value.size() < 8 || value.substr(0, 6) != "bytes=" || value.back() != '-') return std::nullopt;
    uint64_t start = 0;
    // For "bytes=100-" this takes 10 - 7 = 3 characters, "100".
    const auto digits = value.substr(6, value.size() - 7);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), start);
    // The number must fill the whole text, so "bytes=5-9-" is refused, as is a value too big for
    // 64 bits.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return start;
}

}  // namespace

std::string FakeWebTransport::SentRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsNoCase(key, name)) return value;
    }
    return {};
}

// A later answer for the same URL replaces the earlier one; transfers already held keep their own
// copy.
void FakeWebTransport::answer(std::string url, Answer answer) { answers_[std::move(url)] = std::move(answer); }

void FakeWebTransport::serve(std::string url, std::string body) {
    Answer answer;
    answer.body = std::move(body);
    // The local variable hides the method of the same name, hence this->.
    this->answer(std::move(url), std::move(answer));
}

size_t FakeWebTransport::heldCount() const { return held_.size(); }

void FakeWebTransport::begin(std::shared_ptr<WebTransfer> transfer) {
    const WebTransferPlan& plan = transfer->plan();
    SentRequest request{plan.method, plan.url, plan.headers, plan.body};
    // Worked out before the request is moved into sent_.
    Answer answer = answerFor(request, plan.local, plan.resumeOffset);
    sent_.push_back(std::move(request));
    start(*transfer, answer);
    if (answer.held) {
        held_.push_back({std::move(transfer), std::move(answer), 0});
        return;
    }
    // Like libcurl, an empty body makes no body call.
    if (!answer.body.empty()) transfer->receiveBody(answer.body.data(), answer.body.size());
    end(*transfer, answer);
}

void FakeWebTransport::cancel(const std::shared_ptr<WebTransfer>& transfer) {
    std::erase_if(held_, [&](const Held& held) { return held.transfer == transfer; });
}

void FakeWebTransport::deliver(std::string_view url, size_t bytes) {
    for (Held& held : held_) {
        if (held.transfer->plan().url != url) continue;
        // Limited to what is left: with 4 of 10 bytes delivered, asking for 100 hands over 6. The
        // subtraction cannot wrap, since delivered never passes the body's size.
        const size_t count = std::min(bytes, held.answer.body.size() - held.delivered);
        if (count == 0) continue;
        held.transfer->receiveBody(held.answer.body.data() + held.delivered, count);
        held.delivered += count;
    }
}

void FakeWebTransport::finishHeld(std::string_view url) {
    // npos is the largest size_t, so this means all the rest.
    deliver(url, std::string::npos);
    std::erase_if(held_, [&](const Held& held) {
        if (held.transfer->plan().url != url) return false;
        // Ended inside the predicate, which is applied once to each entry, so a transfer is
        // finished once and removed in the same pass.
        end(*held.transfer, held.answer);
        return true;
    });
}

FakeWebTransport::Answer FakeWebTransport::answerFor(const SentRequest& request, bool local,
                                                     uint64_t resumeOffset) const {
    Answer answer;
    if (local) {
        // Local reads carry no status, like libcurl's file:// transfers.
        answer.status = 0;
        const std::string path = decodePercent(std::string_view(request.url).substr(7));
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            answer.transportError = "Couldn't open file " + path;
            return answer;
        }
        answer.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // An offset equal to the size is no error: the file is complete and the rest is empty.
        if (resumeOffset > answer.body.size()) {
            answer.body.clear();
            answer.transportError = "failed to resume file:// transfer";
        } else {
            answer.body.erase(0, resumeOffset);
        }
        return answer;
    }
    const auto found = answers_.find(request.url);
    if (found == answers_.end()) {
        answer.status = 404;
        answer.reason = "Not Found";
        answer.body = "Not Found";
    } else {
        answer = found->second;
    }
    const auto rangeStart = openRangeStart(request.header("Range"));
    if (answer.servesRanges && answer.status == 200 && rangeStart) {
        const size_t size = answer.body.size();
        if (*rangeStart < size) {
            answer.status = 206;
            answer.reason = "Partial Content";
            answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(*rangeStart) + "-" +
                                                             std::to_string(size - 1) + "/" + std::to_string(size));
            answer.body.erase(0, *rangeStart);
        } else {
            answer.status = 416;
            answer.reason = "Range Not Satisfiable";
            answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            answer.body.clear();
        }
    }
    return answer;
}

void FakeWebTransport::start(WebTransfer& transfer, const Answer& answer) {
    // Without a status there are no header lines to carry the length, so it is reported directly,
    // and not at all when the read failed.
    if (answer.status == 0) {
        if (answer.transportError.empty()) transfer.receiveExpectedLength(static_cast<int64_t>(answer.body.size()));
        return;
    }
    transfer.receiveHeaderLine("HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason);
    for (const auto& [name, value] : answer.headers) transfer.receiveHeaderLine(name + ": " + value);
    // The length is that of the body after range handling, so a 206 announces only the part it
    // sends.
    transfer.receiveHeaderLine("Content-Length: " + std::to_string(answer.body.size()));
}

void FakeWebTransport::end(WebTransfer& transfer, const Answer& answer) { transfer.finish(answer.transportError); }

}  // namespace engine
