#pragma once
// The content system's one way to log. It writes to the engine log today; the levelled
// front of the host takes over here once it exists, without touching the callers.
#include <string_view>

#include "engine/log/Log.h"

namespace content {

void contentLog(engine::LogSeverity severity, std::string_view message);

}  // namespace content
