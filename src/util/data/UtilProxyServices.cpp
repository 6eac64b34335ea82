// UtilProxy: device facts, clock, texts and pass-throughs.
#include <limits>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "util/data/UtilProxy.h"
#include "util/device/DeviceFacts.h"
#include "util/text/Base64.h"
#include "util/text/Lzf.h"
#include "util/toolbox/CoreUtility.h"

namespace util {

namespace detail {
// Defined in UtilProxyData.cpp and UtilProxyWorld.cpp, next to the state they reset. No header
// declares them, so a changed signature has to be changed here as well.
void resetDataState();
void resetNavState();
}  // namespace detail

namespace {

// Milliseconds from 1970-01-01 to 2000-01-01.
constexpr double epoch2000Ms = 946684800000.0;

// The flag marks the first call, since no value of old_ms could stand for "not read yet".
struct ClockState {
    double old_ms = 0;
    bool read = false;
};

ClockState& clock() {
    static ClockState s;
    return s;
}

// An optionally signed run of decimal digits, as an integer parse accepts it.
bool parseVersionPart(const std::string& text, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Catches both an empty part and a lone sign, so "1..2" and "1.-" are refused.
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // Testing after every digit keeps a long run of digits from overflowing the int64. The
        // test comes before the sign is applied, so -2147483648 is refused too.
        if (v > std::numeric_limits<int32_t>::max()) return false;
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace

glm::vec3 UtilProxy::cameraArea{0.0f};

// The number is the enumerator's value, for example 10 for English, while getLanguage gives the
// name for the same value.
int32_t UtilProxy::langageIndex() { return static_cast<int32_t>(DeviceFacts::systemLanguage()); }
std::string UtilProxy::getLanguage() { return systemLanguageName(DeviceFacts::systemLanguage()); }
std::string UtilProxy::getTimeZone() { return DeviceFacts::timeZone(); }
std::string UtilProxy::GetCountry() { return DeviceFacts::country(); }
std::string UtilProxy::get_version_str() { return engine::Application::version(); }
int32_t UtilProxy::get_version() { return versionNumber(engine::Application::version()); }

int32_t UtilProxy::versionNumber(const std::string& version) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty pieces are kept, so the trailing dot of "1.2." yields a third, empty part that the
    // parser then rejects.
    for (;;) {
        size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // Weights are powers of 1000 from the right; computed wide and checked against int32.
    __int128 total = 0;
    // For "2.10.4" the total runs 2, 2010, 2010004. The weight of the first part depends on how
    // many parts follow: "1.2" gives 1002 but "1.2.0" gives 1002000, so numbers compare sensibly
    // only between versions with equally many parts.
    for (const auto& part : parts) {
        int64_t value = 0;
        if (!parseVersionPart(part, value))
            throw std::invalid_argument("get_version: \"" + part + "\" of the version \"" + version + "\" is not an integer");
        total = total * 1000 + value;
        if (total > std::numeric_limits<int32_t>::max() || total < std::numeric_limits<int32_t>::min())
            throw std::invalid_argument("get_version: the version \"" + version + "\" is too large for a version number");
    }
    return static_cast<int32_t>(total);
}

void UtilProxy::ExitGame() { engine::Application::quit(); }
void UtilProxy::OpenURL(const std::string& url) { engine::Application::openURL(url); }

// There is one clock for all callers: each call restarts the interval, so a second caller measures
// from the first one's call. The shift to the year 2000 cancels out in the difference.
double UtilProxy::get_time() {
    const double now = CoreUtility::localWallMilliseconds() - epoch2000Ms;
    auto& c = clock();
    const double result = c.read ? now - c.old_ms : 0.0;
    c.old_ms = now;
    c.read = true;
    return result;
}

std::optional<std::string> UtilProxy::Base64Encode(const std::string& input) { return base64Encode(input); }

std::optional<std::string> UtilProxy::Base64Decode(const std::string& input) {
    std::string error;
    auto bytes = base64Decode(input, &error);
    if (!bytes) engine::Log::error("Base64Decode: " + error);
    return bytes;
}

std::string UtilProxy::Compress(const std::string& _str) {
    if (_str.empty()) return {};
    return base64Encode(lzfCompress(_str));
}

std::optional<std::string> UtilProxy::Decompress(const std::string& _str) {
    if (_str.empty()) return std::string();
    std::string error;
    // Undoes Compress in reverse order, Base64 first and then LZF. If the first stage fails, text
    // stays none and error holds that stage's message, so a single log line serves both stages.
    auto compressed = base64Decode(_str, &error);
    std::optional<std::string> text;
    if (compressed) text = lzfDecompress(*compressed, &error);
    if (!text) engine::Log::error("Decompress: " + error);
    return text;
}

std::vector<std::string> UtilProxy::createArray(int32_t num) {
    // Bounded so that a wrong count cannot take the process's memory.
    constexpr int32_t largest = 1 << 24;
    // A negative count must be stopped before the cast to size_t, which would turn it into a huge
    // one. Zero is accepted and gives an empty list.
    if (num < 0 || num > largest) throw std::invalid_argument("createArray: size out of range: " + std::to_string(num));
    return std::vector<std::string>(static_cast<size_t>(num));
}

// The data and navigation state are private to their own source files, hence the two detail calls.
// The UI toolkit's font and translations are not touched.
void UtilProxy::reset() {
    detail::resetDataState();
    detail::resetNavState();
    clock() = ClockState{};
    cameraArea = glm::vec3(0.0f);
}

}  // namespace util
