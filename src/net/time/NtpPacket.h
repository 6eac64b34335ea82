#pragma once
// The NTP datagram (RFC 5905 layout, 48 bytes each way) and what the host reads from it.
#include <array>
#include <cstdint>

namespace net {

using NtpPacket = std::array<uint8_t, 48>;

// Leap indicator 0, version 3, mode 3 (client); everything else zero.
NtpPacket makeNtpRequest();

// Milliseconds since 1900-01-01 00:00 UTC of the reply's transmit timestamp (bytes 40-47).
uint64_t parseNtpTransmitMilliseconds(const NtpPacket& reply);

// Whether `received` bytes form a reply worth reading: a whole datagram from a server
// (mode 4) or broadcast (mode 5), synchronized (leap indicator not 3), of stratum 1 to 15
// (0 is a refusal), with a transmit time set.
bool isUsableNtpReply(const NtpPacket& reply, long received);

}  // namespace net
