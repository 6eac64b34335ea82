#pragma once
// The AI decision trace: per character id, the newest records of what its AI chose, kept
// while recording is on and written to "ai_log.txt" for debugging. Static; main thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace util {

enum class AI_STATE : int32_t { NOSET = -1, BORN = 0, MOVE = 1, ATTACK = 2, DEAD = 3, IDLE = 4 };

bool isDefinedAiState(int32_t value);

struct ACState {
    int32_t frame_count = 0;
    AI_STATE ai_state = AI_STATE::NOSET;
    bool ca_result = false;
    int32_t do_a = 0;
};

class AiData {
public:
    static constexpr size_t writeLength = 1000;

    // Only while recording; a full list drops its oldest record first.
    static void AddDic(int32_t gid, const ACState& ac_state);
    static void ChangeWriteState(bool state);
    static bool canWrite();
    static void ClearAiData();
    // The records of `gid`, oldest first (empty when none).
    static const std::deque<ACState>& records(int32_t gid);

    // Appends the records of `gid`, if it has any, to the log file; false when that fails
    // (logged).
    static bool writeLog(int32_t gid);
    static void clearLog();
    // In the persistent data directory on every platform: a desktop player's data directory
    // is the package, or the game's source tree when simulated, which the host never writes.
    static std::string logPath();
};

}  // namespace util
