#pragma once
// The analytics service's ad-error codes of the mediation SDK's error codes, and the
// design event that records each failed load or show.
#include <cstdint>
#include <string>

#include "platform/facade/PlatformTypes.h"

namespace platform {

struct AdError;

// 1 unknown, 2 offline, 3 no fill, 4 internal error, 5 invalid request, 6 unable to
// precache, 0 for a code the table does not know.
int32_t mappedAdError(int32_t sdkCode);

// The code's name in the SDK, or its number as text when it has none.
std::string adErrorCodeName(int32_t code, const std::string& sdkName);

// "ads_err:<mediation>:reward_vedio:<code name>" or ":inter_ad:", sent as a design event.
void reportAdErrorDesign(AdvType type, const AdError& error);

}  // namespace platform
