#pragma once
// The owner of the script bridge's state: the report of script errors (counts, repeats, the
// stop request). Created after the engine's owner and destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace bridge {

class BridgeRuntime {
public:
    BridgeRuntime();
    ~BridgeRuntime();
    BridgeRuntime(const BridgeRuntime&) = delete;
    BridgeRuntime& operator=(const BridgeRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace bridge
