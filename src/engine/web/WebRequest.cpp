/*
 * Holds the caller's side of one web request: settings are gathered in plan_, send() turns a copy
 * of them into a WebTransfer and hands it to the transport, and refresh() copies the transfer's
 * progress and outcome into state_. The getters read state_ alone, so they show what the last
 * refresh() saw. A set transfer_ marks the request as sent; from then on the setters change
 * nothing and a second send() does nothing.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/file/ConfinedPath.h"
#include "engine/log/Log.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequests.h"
#include "engine/web/WebTransport.h"
#include "engine/web/WebUrl.h"

namespace engine {
namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Drops every header of that name whatever its case, so "content-type" also removes
// "Content-Type".
void removeHeader(WebHeaders& headers, std::string_view name) {
    std::erase_if(headers, [&](const auto& header) { return equalsNoCase(header.first, name); });
}

// RFC 9110 token characters.
bool isHeaderName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// Measured as it will be opened: a link in the way counts as no file.
uint64_t existingFileLength(const WebTransferPlan& plan) {
    std::string root = plan.fileRoot;
    // Without a root, the file's own folder takes its place.
    if (root.empty()) {
        std::error_code ec;
        root = std::filesystem::absolute(std::filesystem::path(plan.filePath), ec).parent_path().string();
    }
    // A file that is missing or cannot be measured counts as 0 bytes, which makes an append start
    // from the beginning.
    return confined::fileSize(root, plan.filePath).value_or(0);
}

}  // namespace

WebRequest::WebRequest(WebMethod method, std::string url) {
    plan_.method = method;
    plan_.url = std::move(url);
}

WebRequest::~WebRequest() {
    // Nobody can see the result any more, so an unfinished transfer is stopped rather than left
    // running.
    if (transfer_ && !state_.done) {
        transfer_->abort();
        transport_->cancel(transfer_);
    }
}

std::shared_ptr<WebRequest> WebRequest::get(std::string url) {
    // send() calls shared_from_this(), so a request has to be owned by a shared_ptr from the
    // start.
    return std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Get, std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::post(std::string url, std::string body, std::string contentType) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Post, std::move(url)));
    request->plan_.body = std::move(body);
    // With an empty type no header is set here, and curl adds its own default for a POST.
    if (!contentType.empty()) request->setRequestHeader("Content-Type", std::move(contentType));
    return request;
}

std::shared_ptr<WebRequest> WebRequest::post(std::string url, const WebForm& form) {
    return post(std::move(url), form.encoded(), WebForm::contentType);
}

bool WebRequest::setRequestHeader(std::string name, std::string value) {
    if (transfer_) return false;
    // A line break in the value would end the header and begin another. The explicit length 3
    // makes the zero byte part of the search set; without it the text would stop before it.
    if (!isHeaderName(name) || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        Log::warning("Web request header refused: " + escapeUrlComponent(name));
        return false;
    }
    removeHeader(plan_.headers, name);
    plan_.headers.emplace_back(std::move(name), std::move(value));
    return true;
}

void WebRequest::downloadToMemory() {
    if (transfer_) return;
    plan_.filePath.clear();
    plan_.fileMode = WebFileMode::Replace;
}

void WebRequest::downloadToFile(std::string path, WebFileMode mode, std::string root) {
    if (transfer_) return;
    plan_.filePath = std::move(path);
    plan_.fileMode = mode;
    plan_.fileRoot = std::move(root);
}

void WebRequest::setMaxBytes(uint64_t bytes) {
    if (!transfer_) plan_.maxBytes = bytes;
}

// The flag keeps an explicit 0 apart from no call at all: 0 turns the deadline off for this
// request, while no call takes the one from the settings.
void WebRequest::setDeadline(double seconds) {
    if (transfer_) return;
    plan_.deadlineSeconds = seconds;
    deadlineSet_ = true;
}

void WebRequest::hashBody(bool sha256) {
    if (transfer_) return;
    plan_.hashBody = true;
    plan_.hashBodySha256 = sha256;
}

void WebRequest::send() {
    if (transfer_) return;
    // Worked on as a copy, so plan_ keeps what the caller set.
    WebTransferPlan plan = plan_;
    const RequestUrl target = normalizeRequestUrl(plan.url);
    plan.url = target.url;
    plan.local = target.local;
    plan.settings = WebRequests::settings();
    if (!deadlineSet_) plan.deadlineSeconds = plan.settings.deadlineSeconds;
    // Only downloads to memory get the default size limit; a file download with 0 keeps 0.
    if (plan.filePath.empty() && plan.maxBytes == 0) plan.maxBytes = plan.settings.maxMemoryBytes;
    if (!plan.filePath.empty() && plan.fileMode == WebFileMode::Append) {
        plan.resumeOffset = existingFileLength(plan);
        // The range must be the file's own length, or the appended bytes would not fit.
        removeHeader(plan.headers, "Range");
        // A file of 1000 bytes asks for "bytes=1000-". An empty or missing file sends no Range at
        // all, and a local one passes its offset through resumeOffset instead.
        if (plan.resumeOffset > 0 && !plan.local) {
            plan.headers.emplace_back("Range", "bytes=" + std::to_string(plan.resumeOffset) + "-");
        }
    }
    transfer_ = std::make_shared<WebTransfer>(std::move(plan));
    // Kept with the request, so a later abort reaches the transport that began the transfer even
    // if another has been set since.
    transport_ = WebRequests::transport();
    // Comes before begin(), which can finish the transfer before it returns, as the in-memory
    // transport does.
    WebRequests::track(shared_from_this());
    transport_->begin(transfer_);
}

void WebRequest::abort() {
    if (!transfer_ || state_.done) return;
    // The mark comes before the cancel, because the curl transport skips a transfer still waiting
    // to start only if it is already aborted.
    transfer_->abort();
    transport_->cancel(transfer_);
    // A transfer that ended in the background before the abort keeps its real outcome.
    refresh();
}

bool WebRequest::isNetworkError() const {
    return state_.result == WebResult::NetworkError || state_.result == WebResult::DataError ||
           state_.result == WebResult::Aborted || state_.result == WebResult::TooLarge;
}

std::string WebRequest::responseHeader(std::string_view name) const {
    std::string joined;
    for (const auto& [key, value] : state_.responseHeaders) {
        if (!equalsNoCase(key, name)) continue;
        // A repeated header gives one text: "a" and "b" become "a, b".
        if (!joined.empty()) joined += ", ";
        joined += value;
    }
    return joined;
}

float WebRequest::downloadProgress() const {
    if (state_.done && state_.result == WebResult::Success) return 1.0f;
    // An unknown length shows 0 until the request succeeds.
    if (state_.expectedBytes <= 0) return 0.0f;
    const double fraction = static_cast<double>(state_.storedBytes) / static_cast<double>(state_.expectedBytes);
    // Capped, since more bytes than announced may be stored.
    return static_cast<float>(std::min(fraction, 1.0));
}

std::span<const uint8_t> WebRequest::data() const {
    // Points into state_.body, so the span must not be kept beyond the next refresh() or the
    // request itself.
    return {reinterpret_cast<const uint8_t*>(state_.body.data()), state_.body.size()};
}

void WebRequest::refresh() {
    if (transfer_) transfer_->snapshot(state_);
}

}  // namespace engine
