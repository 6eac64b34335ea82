/*
 * Builds the platform services' state by adding four parts to one owner, back-ends first and
 * facade last.
 */
#include "platform/PlatformRuntime.h"

#include "platform/PlatformParts.h"

namespace platform {

PlatformRuntime::PlatformRuntime() {
    parts_.add(parts::backends());
    parts_.add(parts::preferences());
    parts_.add(parts::dispatcher());
    parts_.add(parts::facade());
}

PlatformRuntime::~PlatformRuntime() = default;

}  // namespace platform
