#pragma once
// The owner of the net layer's state: the network time client (its server list and index)
// and the network time the scripts read. Created after the engine's owner and destroyed
// before it; one at a time.
#include "engine/core/Owned.h"

namespace net {

class NetRuntime {
public:
    NetRuntime();
    ~NetRuntime();
    NetRuntime(const NetRuntime&) = delete;
    NetRuntime& operator=(const NetRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace net
