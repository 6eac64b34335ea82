#pragma once
// The host's clock origin and its memory-reclaim request.
#include <cstdint>

namespace util {

class CoreUtility {
public:
    // Local wall-clock milliseconds read the first time CoreUtility is used.
    static double BeginTime();
    // Seconds since the origin.
    static float GetCurrentTime();
    static double GetCurrentTimeDouble();
    // Local wall-clock milliseconds now (the engine's wall clock plus the local offset).
    static double localWallMilliseconds();
    // The host's runtime has no collector of its own: deepMode returns the heap's free pages
    // to the system; otherwise nothing. The Lua heap is the scripts' business.
    static void GCCollect(bool deepMode);
    // The next use reads the origin again (tests).
    static void resetOrigin();
};

}  // namespace util
