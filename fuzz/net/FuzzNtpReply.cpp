// Any datagram as an NTP reply: the check and the parse never read past the packet, and a
// usable reply always has a transmit time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/time/NtpPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::NtpPacket packet = net::makeNtpRequest();
    std::copy_n(data, std::min(size, packet.size()), packet.begin());
    const long received = static_cast<long>(size);
    if (net::isUsableNtpReply(packet, received) && net::parseNtpTransmitMilliseconds(packet) == 0) std::abort();
    return 0;
}
