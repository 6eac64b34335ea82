#include "util/toolbox/CoreUtility.h"

#include <chrono>
#include <ctime>
#include <malloc.h>
#include <optional>

#include "engine/time/Time.h"

namespace util {
namespace {

std::optional<double>& origin() {
    static std::optional<double> value;
    return value;
}

// Seconds east of UTC at the given moment, daylight saving included.
long localOffsetSeconds(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return local.tm_gmtoff;
}

}  // namespace

double CoreUtility::localWallMilliseconds() {
    using namespace std::chrono;
    const auto now = engine::Time::wallNow();
    const double utcMs = duration<double, std::milli>(now.time_since_epoch()).count();
    return utcMs + 1000.0 * static_cast<double>(localOffsetSeconds(system_clock::to_time_t(now)));
}

double CoreUtility::BeginTime() {
    auto& value = origin();
    if (!value) value = localWallMilliseconds();
    return *value;
}

double CoreUtility::GetCurrentTimeDouble() {
    const double begin = BeginTime();
    return (localWallMilliseconds() - begin) / 1000.0;
}

float CoreUtility::GetCurrentTime() { return static_cast<float>(GetCurrentTimeDouble()); }

void CoreUtility::GCCollect(bool deepMode) {
    // The host has no collector of its own; a deep reclaim hands freed heap pages back.
    if (deepMode) malloc_trim(0);
}

void CoreUtility::resetOrigin() { origin().reset(); }

}  // namespace util
