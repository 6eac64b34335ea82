#pragma once
// The scripts' network clock: GetNetTime() fetches the time once (a routine awaiting an
// NTP query); server_time is then whole seconds since 1970-01-01 UTC, taken at the moment
// of the query and not advanced afterwards. -1 until a fetch has succeeded; a failed fetch
// leaves -1, so a later call tries again with the next server. The first success wins.
#include <cstdint>

namespace net {

class GameServerTime {
public:
    // The process's network time (see above), kept by the owner of the net layer.
    static int32_t& _NetTime();

    // Starts the fetch and returns at once.
    void GetNetTime();
    int32_t server_time() const { return _NetTime(); }

    // Milliseconds since 1900 -> whole seconds since 1970 (truncated).
    static int64_t secondsSince1970(int64_t millisecondsSince1900);
};

}  // namespace net
