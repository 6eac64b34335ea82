// A fixed-seed sweep of garbled bytes through every decoder: stream cells, message fields,
// nested streams and table blobs. Each read either succeeds or fails with the buffer's
// errors (a Lua error for blobs); nothing else escapes, and under the sanitizer build no
// read strays outside the data.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ScriptLibFixture.h"
#include "engine/log/Log.h"
#include "serialize/buffer/BufferError.h"
#include "serialize/message/NetMsgSerializerOut.h"
#include "serialize/stream/NetStreamOut.h"

namespace {

using serialize::BufferError;

// Bytes drawn mostly from the format's own type codes and boundary lengths, so that the
// garbling reaches past the first type check.
std::vector<uint8_t> garbled(std::mt19937& random) {
    // Two neighbouring entries can form a little-endian length. For example, 02 00 is a small
    // length of 2, FF 7F is 32767, far past the data, and FF FF is -1 when read as signed.
    static const uint8_t alphabet[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x10,
                                       0x11, 0x12, 0x1A, 0x1B, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x40, 0x41, 0x42,
                                       0x43, 0x4A, 0x7F, 0x80, 0xC1, 0xC3, 0xC9, 0xFE, 0xFF};
    // The length runs from 0 to 47, so empty input is swept too.
    std::vector<uint8_t> out(random() % 48);
    for (auto& byte : out) {
        // Three draws in four pick from the alphabet and the fourth takes the low byte of a fresh
        // number, so values outside the list also turn up.
        byte = random() % 4 ? alphabet[random() % sizeof alphabet] : static_cast<uint8_t>(random());
    }
    return out;
}

// The steps share one reader, so each operation starts wherever the one before stopped or failed.
// Only BufferError is caught; another exception type leaves the loop and fails the calling test.
// The list must not be empty, because the index is taken modulo its size.
template <typename Reader>
void runOps(Reader& r, std::mt19937& random, const std::vector<std::function<void(Reader&)>>& ops) {
    for (int step = 0; step < 6; ++step) {
        try {
            ops[random() % ops.size()](r);
        } catch (const BufferError&) {
            // the expected failure for garbled bytes; reading goes on from wherever it stands
        }
    }
}

TEST(HostileSweep, StreamReadersFailOnlyWithBufferErrors) {
    using serialize::NetStreamOut;
    // The entry that reads a nested stream also skips that stream's header and one cell, so the
    // inner reader meets garbled bytes as well. Errors it throws reach the same catch in runOps.
    const std::vector<std::function<void(NetStreamOut&)>> ops = {
        [](auto& r) { int32_t v; r.Handle(v); },
        [](auto& r) { uint32_t v; r.Handle(v); },
        [](auto& r) { int64_t v; r.Handle(v); },
        [](auto& r) { uint64_t v; r.Handle(v); },
        [](auto& r) { int8_t v; r.Handle(v); },
        [](auto& r) { double v; r.Handle(v); },
        [](auto& r) { float v; r.Handle(v); },
        [](auto& r) { bool v; r.Handle(v); },
        [](auto& r) { serialize::Text v; r.Handle(v); },
        [](auto& r) { serialize::CharArray v; r.Handle(v); },
        [](auto& r) { serialize::ByteArrayPtr v; r.Handle(v); },
        [](auto& r) { std::shared_ptr<serialize::TBinaryData> v; r.Handle(v); },
        [](auto& r) {
            std::shared_ptr<serialize::NetStream> v;
            r.Handle(v);
            auto nested = std::dynamic_pointer_cast<NetStreamOut>(v);
            if (nested) {
                nested->SkipHeader();
                nested->SkipVariant();
            }
        },
        [](auto& r) { std::vector<int16_t> v; r.Handle(v); },
        [](auto& r) { std::vector<double> v; r.Handle(v); },
        [](auto& r) { serialize::BaseVariant v; r.Handle(v); if (r.ReadPos() < r.WritePos()) r.ReadByte(); },
        [](auto& r) { r.SkipVariant(); },
        [](auto& r) { r.SkipHeader(); },
        [](auto& r) { r.ReadBinaryAlign4B(); },
        [](auto& r) { r.ReadStringAlign4B(static_cast<int32_t>(r.ReadPos() % 4)); },
        [](auto& r) { uint32_t op; r.HandleRpcOP(op); },
    };
    engine::LogCapture quiet;  // wrong-type text cells are logged
    // The standard fixes the output of mt19937, and the draws use a plain modulo, so a failing
    // round repeats on every run. The same generator also picks the operations, so adding one or
    // changing the alphabet alters the later rounds.
    std::mt19937 random(20261223);
    for (int i = 0; i < 10000; ++i) {
        const auto bytes = garbled(random);
        NetStreamOut r(serialize::MakeByteArray(std::span<const uint8_t>(bytes.data(), bytes.size())));
        runOps(r, random, ops);
        // This must hold after failed reads as well: a read that throws may not leave the position
        // past the written end.
        ASSERT_LE(r.ReadPos(), r.WritePos());
    }
}

TEST(HostileSweep, MessageReadersFailOnlyWithBufferErrors) {
    using serialize::NetMsgSerializerOut;
    // The Skip entry takes its distance from the read position, giving 0 to 4 bytes without
    // another random draw. The GetStream entry reads cells on the message's own position, so it
    // moves the point where the next plain read starts.
    const std::vector<std::function<void(NetMsgSerializerOut&)>> ops = {
        [](auto& r) { int32_t v; r.Handle(v); },
        [](auto& r) { serialize::Text v; r.Handle(v); },
        [](auto& r) { serialize::Text v; r.Handle(v, int16_t{3}); },
        [](auto& r) { serialize::ByteArrayPtr v; r.Handle(v); },
        [](auto& r) { std::shared_ptr<serialize::TBinaryData> v; r.Handle(v); },
        [](auto& r) { std::shared_ptr<serialize::TBinaryData> v; r.Handle(v, 2); },
        [](auto& r) { std::shared_ptr<serialize::NetStream> v; r.Handle(v); },
        [](auto& r) { std::vector<int64_t> v; r.Handle(v); },
        [](auto& r) { std::vector<uint16_t> v; r.Handle(v, int16_t{2}); },
        [](auto& r) { r.Skip(static_cast<int32_t>(r.ReadPos() % 5)); },
        [](auto& r) {
            auto s = r.GetStream();
            serialize::BaseVariant v;
            s->Handle(v);
            s->SkipVariant();
        },
        [](auto& r) { r.ResetStream(); },
        [](auto& r) { r.ReadRpcStreamAlign4B(); },
    };
    engine::LogCapture quiet;
    std::mt19937 random(1224);
    for (int i = 0; i < 10000; ++i) {
        const auto bytes = garbled(random);
        NetMsgSerializerOut r(serialize::MakeByteArray(std::span<const uint8_t>(bytes.data(), bytes.size())));
        runOps(r, random, ops);
        ASSERT_LE(r.ReadPos(), r.WritePos());
    }
}

class HostileBlobSweep : public vectors::ScriptLibFixture {};

TEST_F(HostileBlobSweep, BlobsDecodeOrRaiseALuaError) {
    std::mt19937 random(74);
    for (int i = 0; i < 10000; ++i) {
        const auto bytes = garbled(random);
        // Each round starts from an empty stack, so the table library sits at index 1 and the
        // call's result at index 2.
        lua_settop(L, 0);
        lua_getglobal(L, "table");
        lua_getfield(L, -1, "loadblob");
        // The length is passed explicitly because the bytes may contain zeros, which would end a C
        // string early.
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The protected call leaves one value either way, the decoded result or the error message.
        const int status = lua_pcall(L, 1, 1, 0);
        ASSERT_TRUE(status == 0 ? lua_istable(L, -1) : lua_isstring(L, -1) != 0) << i;
        if (status == 0) {
            // What decoded encodes again (integer and text keys only ever come out).
            lua_getfield(L, -2, "toblob");
            // With toblob on top, -2 is now the decoded table, which becomes its argument.
            lua_pushvalue(L, -2);
            // Only the success of the encoding is checked; the new blob is not compared with the
            // garbled input.
            ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0) << lua_tostring(L, -1);
        }
    }
    lua_settop(L, 0);
}

}  // namespace
