#include "net/time/GameServerTime.h"

#include <limits>

#include "engine/testing/Reset.h"
#include "engine/time/Routines.h"
#include "net/time/DateTimeGenerator.h"

namespace net {
namespace {

constexpr int64_t secondsFrom1900To1970 = 2208988800;

engine::Routine fetchNetTime() {
    if (GameServerTime::_NetTime != -1) co_return;
    auto query = DateTimeGenerator::Instance().GetNTPTime();
    co_await query;
    const int64_t ms = query->result();
    if (ms > 0 && GameServerTime::_NetTime == -1) {
        const int64_t seconds = GameServerTime::secondsSince1970(ms);
        // A time outside int32 (before 1902 or after 2038) cannot be kept; it stays unknown.
        if (seconds >= std::numeric_limits<int32_t>::min() && seconds <= std::numeric_limits<int32_t>::max() &&
            seconds != -1)
            GameServerTime::_NetTime = static_cast<int32_t>(seconds);
    }
}

const bool resetHookAdded = [] {
    engine::addResetHook([] {
        GameServerTime::_NetTime = -1;
        DateTimeGenerator::reset();
    });
    return true;
}();

}  // namespace

int64_t GameServerTime::secondsSince1970(int64_t millisecondsSince1900) {
    return (millisecondsSince1900 - secondsFrom1900To1970 * 1000) / 1000;
}

void GameServerTime::GetNetTime() {
    (void)resetHookAdded;
    engine::Routines::start(fetchNetTime());
}

}  // namespace net
