#include "engine/web/WebTransfer.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <algorithm>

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

template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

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

}  // namespace

WebTransfer::WebTransfer(WebTransferPlan plan) : plan_(std::move(plan)) {}

WebTransfer::~WebTransfer() { closeFile(); }

void WebTransfer::receiveHeaderLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    std::lock_guard lock(mutex_);
    if (stopped_ || line.empty()) return;
    if (line.size() > 5 && line.substr(0, 5) == "HTTP/") {
        statusLine_ = std::string(trim(line));
        const size_t space = line.find(' ');
        std::string_view rest = space == std::string_view::npos ? std::string_view() : trim(line.substr(space));
        rest = rest.substr(0, std::min<size_t>(rest.find(' '), rest.size()));
        state_.responseCode = parseNumber<long>(rest).value_or(0);
        state_.responseHeaders.clear();
        state_.expectedBytes = -1;
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !state_.responseHeaders.empty()) {
        state_.responseHeaders.back().second += ' ';
        state_.responseHeaders.back().second += trim(line);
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
}

void WebTransfer::receiveExpectedLength(int64_t bytes) {
    std::lock_guard lock(mutex_);
    if (state_.expectedBytes < 0 && bytes >= 0) state_.expectedBytes = bytes;
}

bool WebTransfer::receiveBody(const char* data, size_t size) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    if (!targetPrepared_ && !prepareTarget()) return false;
    if (discardBody_) return true;
    if (plan_.filePath.empty()) {
        state_.body.append(data, size);
    } else if (std::fwrite(data, 1, size, file_) != size) {
        failData("Cannot write " + plan_.filePath + ": " + systemError());
        return false;
    }
    state_.storedBytes += size;
    return true;
}

void WebTransfer::finish(std::string_view transportError) {
    std::lock_guard lock(mutex_);
    if (state_.done) return;
    // An empty answer still creates (or empties) its file.
    if (transportError.empty() && !targetPrepared_ && !stopped_) prepareTarget();
    if (file_ && std::fclose(std::exchange(file_, nullptr)) != 0 && !dataFailed_) {
        failData("Cannot write " + plan_.filePath + ": " + systemError());
    }
    if (dataFailed_) {
        state_.result = WebResult::DataError;
    } else if (!transportError.empty()) {
        state_.result = WebResult::NetworkError;
        state_.error = std::string(transportError);
    } else if (!isSuccessStatus()) {
        state_.result = WebResult::HttpError;
        state_.error = statusLine_.empty() ? "HTTP " + std::to_string(state_.responseCode) : statusLine_;
    } else {
        state_.result = WebResult::Success;
    }
    state_.done = true;
}

bool WebTransfer::isAborted() const {
    std::lock_guard lock(mutex_);
    return aborted_;
}

void WebTransfer::abort() {
    std::lock_guard lock(mutex_);
    if (state_.done) return;
    aborted_ = stopped_ = true;
    closeFile();
    state_.result = WebResult::Aborted;
    state_.error = "Request aborted";
    state_.done = true;
}

void WebTransfer::snapshot(WebTransferState& state) {
    std::lock_guard lock(mutex_);
    state.done = state_.done;
    state.result = state_.result;
    state.error = state_.error;
    state.responseCode = state_.responseCode;
    state.responseHeaders = state_.responseHeaders;
    state.storedBytes = state_.storedBytes;
    state.expectedBytes = state_.expectedBytes;
    state.bodyOffset = state_.bodyOffset;
    if (state_.done && !bodyTaken_) {
        state.body = std::move(state_.body);
        bodyTaken_ = true;
    }
}

bool WebTransfer::isSuccessStatus() const {
    if (plan_.local) return true;
    return state_.responseCode >= 200 && state_.responseCode < 300;
}

// Decides, once per transfer, where the answer's body goes (see the header's rules).
bool WebTransfer::prepareTarget() {
    targetPrepared_ = true;
    if (plan_.filePath.empty()) return true;
    if (!isSuccessStatus()) {
        discardBody_ = true;
        return true;
    }
    const bool resuming = plan_.fileMode == WebFileMode::Append && plan_.resumeOffset > 0;
    bool append = false;
    if (!plan_.local && state_.responseCode == 206) {
        const std::string* range = findHeader(state_.responseHeaders, "Content-Range");
        const uint64_t wanted = resuming ? plan_.resumeOffset : 0;
        const auto start = range ? contentRangeStart(*range) : std::nullopt;
        if (start != wanted) {
            failData("Range answer \"" + (range ? *range : std::string()) + "\" does not continue the file " +
                     plan_.filePath + " at " + std::to_string(wanted) + " bytes");
            return false;
        }
        append = resuming;
    } else if (plan_.local) {
        append = resuming;  // the transport read the file from the offset on
    }
    // Any other 2xx to a ranged request carries the whole body: the file starts over.

    namespace fs = std::filesystem;
    const fs::path path(plan_.filePath);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        failData("Cannot create directory " + path.parent_path().string() + ": " + ec.message());
        return false;
    }
    if (append && fs::file_size(path, ec) != plan_.resumeOffset) {
        failData("The partial file " + plan_.filePath + " changed during the transfer");
        return false;
    }
    file_ = std::fopen(plan_.filePath.c_str(), append ? "ab" : "wb");
    if (!file_) {
        failData("Cannot open " + plan_.filePath + ": " + systemError());
        return false;
    }
    state_.bodyOffset = append ? plan_.resumeOffset : 0;
    return true;
}

void WebTransfer::failData(std::string text) {
    dataFailed_ = stopped_ = true;
    state_.error = std::move(text);
    closeFile();
}

void WebTransfer::closeFile() {
    if (file_) std::fclose(std::exchange(file_, nullptr));
}

}  // namespace engine
