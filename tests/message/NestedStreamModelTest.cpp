// A message with a nested stream driven by random plain writes, bare buffer writes, cells
// through a held stream, front reads and new nested streams, checked after every step
// against a byte-vector model: what was read stays read, the nested header always states
// the nested length, and growth and compaction (which the reads and sizes provoke) lose
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "serialize/message/NetMsgSerializerIn.h"

namespace message_test {
namespace {

using namespace serialize;
using Bytes = std::vector<uint8_t>;

// Every byte the message was given, in order, and how many of them were read.
struct Model {
    Bytes bytes;
    size_t consumed = 0;
    size_t nestedBegin = 0;

    void append(const void* data, size_t count) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    void appendPadded(const Bytes& body, size_t padTo) {
        append(body.data(), body.size());
        bytes.resize(bytes.size() + (padTo - body.size()), 0);
    }
    void openNested() {
        nestedBegin = bytes.size();
        bytes.resize(bytes.size() + 4, 0);
    }
    size_t nestedLength() const { return bytes.size() - nestedBegin; }
    // After each cell: plain bytes written in between count towards the nested length.
    void cellWritten() {
        const auto length = static_cast<int16_t>(nestedLength());
        std::memcpy(bytes.data() + nestedBegin, &length, 2);
        std::memcpy(bytes.data() + nestedBegin + 2, &length, 2);
    }
    Bytes unread() const { return Bytes(bytes.begin() + long(consumed), bytes.end()); }
};

Bytes unreadOf(const TMemoryBufferEx& buffer) {
    const uint8_t* start = buffer.Buff()->data() + buffer.ReadPos();
    return Bytes(start, start + buffer.Size());
}

size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

class Driver {
public:
    explicit Driver(uint32_t seed) : random(seed) {
        stream = message.GetStream();
        model.openNested();
    }

    void step() {
        switch (pick(0, 11)) {
            case 0: plainInt(); break;
            case 1: plainBytes(); break;
            case 2: bareWrite(); break;
            case 3:
            case 4: cellInt(); break;
            case 5: cellText(); break;
            case 6: cellBytes(); break;
            case 7:
            case 8: frontRead(); break;
            case 9: frontReadToBuff(); break;
            case 10: stream = message.GetStream(); break;  // continues the same nested stream
            default: newNestedStream(); break;
        }
    }

    std::string failure() const {
        if (unreadOf(message) == model.unread()) return "";
        return "after " + std::to_string(steps) + " steps: the message holds " + std::to_string(message.Size()) +
               " unread bytes, the model " + std::to_string(model.unread().size());
    }

    // Whether the run moved the message's bytes (compaction or growth) and grew its array.
    bool moved() const { return message.DroppedBytes() > 0; }
    bool grew() const { return message.Capacity() > TMemoryBufferEx::DefaultCapacity; }

    int steps = 0;

private:
    size_t pick(size_t low, size_t high) { return std::uniform_int_distribution<size_t>(low, high)(random); }
    Bytes randomBytes(size_t count) {
        Bytes bytes(count);
        for (auto& b : bytes) b = static_cast<uint8_t>(pick(0, 255));
        return bytes;
    }

    void plainInt() {
        auto value = static_cast<int32_t>(pick(0, 0xFFFFFFFF));
        message.Handle(value);
        model.append(&value, 4);
    }
    void plainBytes() {
        const Bytes body = randomBytes(pick(0, 3000));
        ByteArrayPtr array = MakeByteArray(body);
        message.Handle(array);
        const auto count = static_cast<int16_t>(body.size());
        model.append(&count, 2);
        model.append(body.data(), body.size());
    }
    void bareWrite() {  // the buffer's own write, not through a Handle
        const Bytes body = randomBytes(pick(1, 5000));
        message.Write(MakeByteArray(body));
        model.append(body.data(), body.size());
    }

    // Cells stay well inside the nested limit: a new nested stream is opened before.
    void roomFor(size_t cellSize) {
        if (model.nestedLength() + cellSize > 32000) newNestedStream();
    }
    void cellInt() {
        roomFor(8);
        auto value = static_cast<int32_t>(pick(0, 0xFFFFFFFF));
        stream->Handle(value);
        const uint8_t type[4] = {0x11, 0, 0, 0};
        model.append(type, 4);
        model.append(&value, 4);
        model.cellWritten();
    }
    void cellText() {
        const size_t length = pick(0, 200);
        roomFor(4 + align4(length + 1));
        std::u16string text;
        Bytes body;
        for (size_t i = 0; i < length; ++i) {
            const auto c = static_cast<char16_t>(pick('a', 'z'));
            text += c;
            body.push_back(static_cast<uint8_t>(c));
        }
        stream->Handle(text);
        body.push_back(0);  // the terminator
        const uint8_t head[4] = {0x41, 0, static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8)};
        model.append(head, 4);
        model.appendPadded(body, align4(body.size()));
        model.cellWritten();
    }
    void cellBytes() {
        const Bytes body = randomBytes(pick(0, 3000));
        roomFor(4 + align4(body.size()));
        ByteArrayPtr array = MakeByteArray(body);
        stream->Handle(array);
        const uint8_t head[4] = {0x40, 0, static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8)};
        model.append(head, 4);
        model.appendPadded(body, align4(body.size()));
        model.cellWritten();
    }
    void newNestedStream() {
        message.ResetStream();
        stream = message.GetStream();
        model.openNested();
    }

    // Reads take a good share of what is there, so that the read prefix grows large
    // enough to make writes compact the array.
    int32_t readCount() { return static_cast<int32_t>(pick(0, model.unread().size())); }
    void frontRead() {
        const int32_t count = readCount();
        ByteArrayPtr into = MakeByteArray(count);
        message.Read(into, 0, count);
        expectRead(into->data(), count);
    }
    void frontReadToBuff() {
        const int32_t count = readCount();
        auto read = message.ReadToBuff(count);
        expectRead(read->Buff()->data() + read->ReadPos(), read->Size());
    }
    void expectRead(const uint8_t* data, int32_t count) {
        const Bytes got(data, data + count);
        const Bytes want(model.bytes.begin() + long(model.consumed), model.bytes.begin() + long(model.consumed) + count);
        EXPECT_EQ(got, want) << "a read after " << steps << " steps";
        model.consumed += size_t(count);
    }

    std::mt19937 random;
    NetMsgSerializerIn message;
    std::shared_ptr<INetStreamSerializerBase> stream;
    Model model;
};

TEST(NestedStreamModelTest, RandomWritesAndReadsMatchTheModel) {
    int movedRuns = 0, grownRuns = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Driver driver(seed);
        for (; driver.steps < 400; ++driver.steps) {
            driver.step();
            const std::string failure = driver.failure();
            ASSERT_EQ(failure, "") << "seed " << seed;
        }
        movedRuns += driver.moved();
        grownRuns += driver.grew();
    }
    EXPECT_GT(movedRuns, 10) << "the runs must move the bytes to be worth anything";
    EXPECT_GT(grownRuns, 10);
}

}  // namespace
}  // namespace message_test
