#pragma once
// The AI decision log: while writing is on, each character's decisions are kept per game
// id (the newest 1000), and a character's records can be appended to "ai_log.txt" in the
// data directory (the persistent data directory on phones). The file is rewritten whole
// through a temporary file, so a crash leaves the old log or the new one. Its state is a
// part of presentation::GameplayRuntime.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Owned.h"
#include "timeline/TimelineEnums.h"

namespace presentation {

struct ACState {
    int32_t frame_count = 0;
    timeline::AI_STATE ai_state = timeline::AI_STATE::NOSET;
    bool ca_result = false;
    int32_t do_a = 0;
};

struct AiDataState {
    std::map<int32_t, std::deque<ACState>> _dic;
    bool _canWrite = false;
};

class AiData {
public:
    static constexpr int32_t writeLength = 1000;

    static void AddDic(int32_t gid, const ACState& ac_state);
    static void ChangeWriteState(bool _state);
    static bool canWrite();
    static void ClearAiData();
    static const std::deque<ACState>* records(int32_t gid);

    // The log file of this platform, or none where there is no AI log.
    static std::optional<std::string> logPath();
    // Appends the records of `gid` (nothing when it has none); false when the file could not
    // be written (logged).
    static bool WriteLog(int32_t gid);
    // Deletes the log file if it exists.
    static void ClearLog();
};

namespace parts {
engine::OwnedPart aiData();
}

}  // namespace presentation
