/*
 * Construction adds the script error part; parts_ releases it on destruction.
 */
#include "bridge/BridgeRuntime.h"

#include "bridge/BridgeParts.h"

namespace bridge {

BridgeRuntime::BridgeRuntime() { parts_.add(parts::scriptErrors()); }

BridgeRuntime::~BridgeRuntime() = default;

}  // namespace bridge
