#pragma once
// The two-byte operation code that heads a message: firstProtol is the high byte.
#include <cstdint>

#include "serialize/stream/INetSerializerBase.h"

namespace serialize {

class NetMsgHeader : public INetSerializable {
public:
    NetMsgHeader() = default;
    explicit NetMsgHeader(uint16_t opcode)
        : firstProtol(static_cast<uint8_t>(opcode >> 8)), secondProtol(static_cast<uint8_t>(opcode & 0xFF)) {}

    // firstProtol x 256 + the low 8 bits of secondProtol.
    static uint16_t MakeOpCode(int32_t firstProtol, int32_t secondProtol) {
        return static_cast<uint16_t>(firstProtol * 256 + (secondProtol & 0xFF));
    }
    uint16_t GetOpCode() const { return MakeOpCode(firstProtol, secondProtol); }

    // The two bytes, firstProtol first.
    void Serialize(INetSerializerBase& ar) override {
        ar.Handle(firstProtol);
        ar.Handle(secondProtol);
    }

    uint8_t firstProtol = 0;
    uint8_t secondProtol = 0;
};

}  // namespace serialize
