/*
 * Adds the time client's part first, then the network time's.
 */
#include "net/NetRuntime.h"

#include "net/NetParts.h"

namespace net {

NetRuntime::NetRuntime() {
    parts_.add(parts::ntpClient());
    parts_.add(parts::netTime());
}

NetRuntime::~NetRuntime() = default;

}  // namespace net
