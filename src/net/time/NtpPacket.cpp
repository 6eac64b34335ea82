/*
 * Builds the client request and judges a reply by length, then header bits, then transmit time,
 * which DateTimeGenerator decodes.
 */
#include "net/time/NtpPacket.h"

#include "net/time/DateTimeGenerator.h"

namespace net {

NtpPacket makeNtpRequest() {
    NtpPacket packet{};
    packet[0] = 0x1B;
    return packet;
}

uint64_t parseNtpTransmitMilliseconds(const NtpPacket& reply) {
    return DateTimeGenerator::ParseNetworkTime(reply.data());
}

bool isUsableNtpReply(const NtpPacket& reply, long received) {
    if (received < static_cast<long>(reply.size())) return false;
    // Byte 0 packs leap, version and mode: 0x24 gives leap 0 and mode 4.
    const int leap = reply[0] >> 6;
    const int mode = reply[0] & 7;
    const int stratum = reply[1];
    if (leap == 3 || (mode != 4 && mode != 5) || stratum < 1 || stratum > 15) return false;
    return parseNtpTransmitMilliseconds(reply) > 0;
}

}  // namespace net
