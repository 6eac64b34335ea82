#pragma once
// The numeric vocabulary that the custom clips and the scripts share.
#include <cstdint>

#include "util/toolbox/AiData.h"

namespace timeline {

enum class AI_TYPE : int32_t { HERO = 0, MONSTER = 1 };
enum class FACTION : int32_t { ATTACKER = 1, DEFENDER = 2, NEUTRAL = 100 };
enum class TIMELINE_MONSTER : int32_t {
    KEY = 1, FACTION = 2, CLIP_ID = 3, SECOND_ATT_ID = 4, AI_TYPE = 5, AI_ID = 6, GID = 7, NO_OWNER = 8,
    DROP_AWARD = 12, SCALE = 18, ANGLE = 19, BIND_RES = 20,
};
enum class TIMELINE_BULLET : int32_t { TID = 1 };
enum class TIMELINE_SCRIPT_TYPE : int32_t {
    CREAT_MONSTER = 1, SKILL_HURT = 2, STATUS = 3, CONTROLLER = 4, CREAT_BULLET = 5, QTE = 6, PART_DEAD_1 = 7,
    PART_DEAD_2 = 8, PAUSE = 9, OPEN_PANEL = 10,
};
// The AI trace and the timelines share one set of states.
using util::AI_STATE;
enum class TimelineEnd : int32_t { NO = 0, YES = 1, TIMELINE_YES = 2 };
enum class DataSaveType : int32_t { No = 0, All = 1, Stone = 2, Mark = 3 };
enum class AreaType : int32_t { Raduis = 0, PathList = 1 };

inline bool isAiState(int32_t value) { return util::isDefinedAiState(value); }

}  // namespace timeline
