/*
 * Keeps a single int32 of network time in state owned by the net layer and fills it from a routine
 * that awaits an NTP query. GetNetTime() only starts that routine, so the stored value changes
 * when the routine resumes, not when the call returns.
 */
#include "net/time/GameServerTime.h"

#include <limits>

#include "engine/time/Routines.h"
#include "net/NetParts.h"
#include "net/time/DateTimeGenerator.h"

namespace net {
namespace {

constexpr int64_t secondsFrom1900To1970 = 2208988800;

struct NetTimeState {
    int32_t netTime = -1;
};

constinit engine::Owned<NetTimeState> owned{"the network time", "net::NetRuntime"};

engine::Routine fetchNetTime() {
    if (GameServerTime::_NetTime() != -1) co_return;
    auto query = DateTimeGenerator::Instance().GetNTPTime();
    co_await query;
    const int64_t ms = query->result();
    // Tested again after the wait: another fetch, started meanwhile, may have stored its time
    // first.
    if (ms > 0 && GameServerTime::_NetTime() == -1) {
        const int64_t seconds = GameServerTime::secondsSince1970(ms);
        // A time outside int32 (before 1902 or after 2038) cannot be kept; it stays unknown.
        if (seconds >= std::numeric_limits<int32_t>::min() && seconds <= std::numeric_limits<int32_t>::max() &&
            seconds != -1)
            GameServerTime::_NetTime() = static_cast<int32_t>(seconds);
    }
}

}  // namespace

engine::OwnedPart parts::netTime() { return owned.create(); }

int32_t& GameServerTime::_NetTime() { return owned.current().netTime; }

int64_t GameServerTime::secondsSince1970(int64_t millisecondsSince1900) {
    // 2208988801500 ms leaves 1500 after the subtraction, which gives 1 second.
    return (millisecondsSince1900 - secondsFrom1900To1970 * 1000) / 1000;
}

void GameServerTime::GetNetTime() {
    engine::Routines::start(fetchNetTime());
}

}  // namespace net
