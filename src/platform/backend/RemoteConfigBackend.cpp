/*
 * Fetches configuration values and answers lookups from them. fetchAndActivate() only starts the
 * work; frame() notices the result and passes it to finish(), which picks the new values or the
 * cached ones, makes them active and then calls back. value() reads the active values first and
 * the defaults after them.
 */
#include "platform/backend/RemoteConfigBackend.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/web/WebRequest.h"
#include "util/data/AtomicFile.h"

namespace platform {
namespace {
std::string readAll(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // Tells whether the file could be opened; an empty file is ok here and is turned down later by
    // parseValues().
    ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

RemoteConfigBackend::RemoteConfigBackend(RemoteConfigSettings settings, std::string cachePath)
    : settings_(std::move(settings)), cachePath_(std::move(cachePath)) {}

RemoteConfigBackend::~RemoteConfigBackend() {
    // A fetch still running is dropped without calling its answer.
    if (request_) request_->abort();
}

// Fills a separate map first, so values is untouched when the result is false. Whole numbers are
// tested before other numbers to keep them free of a fraction: 3 becomes "3" and 0.5 becomes
// "0.5". Nulls are skipped like nested values, and the last of repeated keys wins.
bool RemoteConfigBackend::parseValues(const std::string& json, std::map<std::string, std::string>& values) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    std::map<std::string, std::string> parsed;
    for (const auto& member : document.GetObject()) {
        const auto& v = member.value;
        std::string text;
        if (v.IsString()) text.assign(v.GetString(), v.GetStringLength());
        else if (v.IsBool()) text = v.GetBool() ? "true" : "false";
        else if (v.IsInt64()) text = std::to_string(v.GetInt64());
        else if (v.IsNumber()) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.Double(v.GetDouble());
            text = buffer.GetString();
        } else {
            continue;  // nested values are not configuration values
        }
        parsed[member.name.GetString()] = std::move(text);
    }
    values = std::move(parsed);
    return true;
}

void RemoteConfigBackend::fetchAndActivate(std::function<void(bool)> answer) {
    // A URL takes precedence over a file.
    if (!settings_.url.empty()) {
        answer_ = std::move(answer);
        request_ = engine::WebRequest::get(settings_.url);
        request_->setDeadline(settings_.timeoutSeconds);
        // At most 1048576 bytes.
        request_->setMaxBytes(1 << 20);
        request_->send();
        return;
    }
    // A file is read on the next frame, as a fetch would answer later.
    answer_ = std::move(answer);
    fileFetchPending_ = true;
}

void RemoteConfigBackend::frame() {
    if (fileFetchPending_) {
        // Cleared before finish(), whose callback may ask for the next fetch.
        fileFetchPending_ = false;
        bool ok = false;
        const std::string text = settings_.file.empty() ? std::string() : readAll(settings_.file, ok);
        finish(ok, text);
        return;
    }
    if (!request_ || !request_->isDone()) return;
    // Taken out of the member first, so that a fetch started from the callback is not overwritten.
    auto request = std::move(request_);
    if (!request->isSuccess())
        engine::Log::info("remote configuration: " + request->error() + "; using the kept values");
    finish(request->isSuccess(), request->isSuccess() ? request->text() : std::string());
}

void RemoteConfigBackend::finish(bool fetched, const std::string& body) {
    std::map<std::string, std::string> values;
    if (fetched && !parseValues(body, values)) {
        engine::Log::warning("remote configuration: the answer is not a JSON object; using the kept values");
        fetched = false;
    }
    if (fetched) {
        // Only a body that parsed gets here, so a bad answer cannot replace a good cache. If
        // caching fails, the new values are still used.
        if (!settings_.url.empty()) {
            std::string error;
            if (!util::writeFileAtomically(cachePath_, body, &error))
                engine::Log::warning("remote configuration not cached: " + error);
        }
    } else {
        bool ok = false;
        const std::string cached = readAll(cachePath_, ok);
        // Without a usable cache the active values end up empty and value() answers from the
        // defaults.
        if (!ok || !parseValues(cached, values)) values.clear();
    }
    // The values go in before the callbacks, which can then read them at once. The answer is moved
    // out before the call, so a new one set during it survives. The update handler runs last, and
    // only after a successful fetch.
    active_ = std::move(values);
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(fetched);
    if (fetched && updated_) updated_();
}

std::optional<std::string> RemoteConfigBackend::value(const std::string& key) const {
    // A key present with an empty text still counts as set and hides its default.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = settings_.defaults.find(key); it != settings_.defaults.end()) return it->second;
    return std::nullopt;
}

}  // namespace platform
