// Independent byte vectors for the stream reader: every cell type read by its overload,
// the types each integer reader accepts, text and nested-stream reads, variant reads,
// SkipVariant over every cell, and hostile bytes (every truncation, wrong types, huge
// and negative lengths).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VectorBytes.h"
#include "engine/log/Log.h"
#include "serialize/buffer/BufferError.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"

namespace {

using serialize::BaseVariant;
using serialize::NetStream;
using serialize::NetStreamOut;
using serialize::TBinaryData;
using serialize::Text;

NetStreamOut reader(const char* hex) { return NetStreamOut(vectors::Array(hex)); }

std::string utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "U+" + std::to_string(static_cast<int>(c));
        }
    }
    return out;
}

// The value an overload reads from a cell, starting from a target that holds `start`.
template <typename T>
std::string readAs(NetStreamOut& r, T start) {
    T value = start;
    r.Handle(value);
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<T>) {
        return std::to_string(value);
    } else {
        return std::to_string(value);
    }
}

struct ReadCase {
    const char* name;
    const char* cell;
    std::function<std::string(NetStreamOut&)> read;
    std::string value;
    int32_t consumed;
};

TEST(StreamReaderVectors, IntegerReadersAcceptTheirTypesAndStepOverOthers) {
    constexpr int32_t keep = 77;  // a target left unchanged
    const std::vector<ReadCase> cases = {
        // int: 11 (24-bit signed), 17 and 31; any other type consumes its type byte only
        {"int 11 max", "0B FF FF 7F", [](auto& r) { return readAs<int32_t>(r, keep); }, "8388607", 4},
        {"int 11 min", "0B 00 00 80", [](auto& r) { return readAs<int32_t>(r, keep); }, "-8388608", 4},
        {"int 11 -1", "0B FF FF FF", [](auto& r) { return readAs<int32_t>(r, keep); }, "-1", 4},
        {"int 17", "11 00 00 00 05 00 00 00", [](auto& r) { return readAs<int32_t>(r, keep); }, "5", 8},
        {"int 31", "1F 00 04 00 07 00 00 00", [](auto& r) { return readAs<int32_t>(r, keep); }, "7", 8},
        {"int given 9", "09 00 05 00", [](auto& r) { return readAs<int32_t>(r, keep); }, "77", 1},
        {"int given 16", "10 00 00 00 05 00 00 00", [](auto& r) { return readAs<int32_t>(r, keep); }, "77", 1},
        {"int given 13", "0D 05 00 00", [](auto& r) { return readAs<int32_t>(r, keep); }, "77", 1},
        // uint: 10 and 16
        {"uint 10", "0A FF FF FF", [](auto& r) { return readAs<uint32_t>(r, keep); }, "16777215", 4},
        {"uint 16", "10 00 00 00 EF BE AD DE", [](auto& r) { return readAs<uint32_t>(r, keep); }, "3735928559", 8},
        {"uint given 17", "11 00 00 00 05 00 00 00", [](auto& r) { return readAs<uint32_t>(r, keep); }, "77", 1},
        {"uint given 11", "0B 01 00 00", [](auto& r) { return readAs<uint32_t>(r, keep); }, "77", 1},
        // long: 13, 27 (sign-extended 56 bits) and 33
        {"long 13 -1", "0D FF FF FF", [](auto& r) { return readAs<int64_t>(r, keep); }, "-1", 4},
        {"long 13 min", "0D 00 00 80", [](auto& r) { return readAs<int64_t>(r, keep); }, "-8388608", 4},
        {"long 27 2^23", "1B 00 00 80 00 00 00 00", [](auto& r) { return readAs<int64_t>(r, keep); }, "8388608", 8},
        {"long 27 -2^55", "1B 00 00 00 00 00 00 80", [](auto& r) { return readAs<int64_t>(r, keep); },
         "-36028797018963968", 8},
        {"long 27 2^55-1", "1B FF FF FF FF FF FF 7F", [](auto& r) { return readAs<int64_t>(r, keep); },
         "36028797018963967", 8},
        {"long 27 -2^23-1", "1B FF FF 7F FF FF FF FF", [](auto& r) { return readAs<int64_t>(r, keep); }, "-8388609", 8},
        {"long 33", "21 00 08 00 00 00 00 00 00 00 80 00", [](auto& r) { return readAs<int64_t>(r, keep); },
         "36028797018963968", 12},
        {"long 33 min", "21 00 08 00 00 00 00 00 00 00 00 80", [](auto& r) { return readAs<int64_t>(r, keep); },
         "-9223372036854775808", 12},
        {"long given 17", "11 00 00 00 05 00 00 00", [](auto& r) { return readAs<int64_t>(r, keep); }, "77", 1},
        {"long given 12", "0C 05 00 00", [](auto& r) { return readAs<int64_t>(r, keep); }, "77", 1},
        // ulong: 12, 26 and 32
        {"ulong 12", "0C FF FF FF", [](auto& r) { return readAs<uint64_t>(r, keep); }, "16777215", 4},
        {"ulong 26 2^24", "1A 00 00 00 01 00 00 00", [](auto& r) { return readAs<uint64_t>(r, keep); }, "16777216", 8},
        {"ulong 26 2^56-1", "1A FF FF FF FF FF FF FF", [](auto& r) { return readAs<uint64_t>(r, keep); },
         "72057594037927935", 8},
        {"ulong 32", "20 00 08 00 FF FF FF FF FF FF FF FF", [](auto& r) { return readAs<uint64_t>(r, keep); },
         "18446744073709551615", 12},
        {"ulong given 13", "0D 05 00 00", [](auto& r) { return readAs<uint64_t>(r, keep); }, "77", 1},
        // the two-byte kinds skip two bytes and read an int16 without looking at the type
        {"sbyte", "09 00 FF FF", [](auto& r) { return readAs<int8_t>(r, 0); }, "-1", 4},
        {"sbyte keeps the low byte", "09 00 34 12", [](auto& r) { return readAs<int8_t>(r, 0); }, "52", 4},
        {"byte", "08 00 FF 00", [](auto& r) { return readAs<uint8_t>(r, 0); }, "255", 4},
        {"byte keeps the low byte", "09 00 34 12", [](auto& r) { return readAs<uint8_t>(r, 0); }, "52", 4},
        {"short", "09 00 FE FF", [](auto& r) { return readAs<int16_t>(r, 0); }, "-2", 4},
        {"ushort", "08 00 EF BE", [](auto& r) { return readAs<uint16_t>(r, 0); }, "48879", 4},
        {"bool 1", "08 00 01 00", [](auto& r) { return readAs<bool>(r, false); }, "true", 4},
        {"bool non-zero", "08 00 00 01", [](auto& r) { return readAs<bool>(r, false); }, "true", 4},
        {"bool 0", "08 00 00 00", [](auto& r) { return readAs<bool>(r, true); }, "false", 4},
        {"float", "12 00 00 00 00 00 80 3F", [](auto& r) { return readAs<float>(r, 0); }, "1.000000", 8},
        {"double", "22 00 08 00 00 00 00 00 00 00 E0 3F", [](auto& r) { return readAs<double>(r, 0); }, "0.500000", 12},
        {"rpc op", "1F 00 04 00 07 00 00 00",
         [](auto& r) { uint32_t op = 0; r.HandleRpcOP(op); return std::to_string(op); }, "7", 8},
        {"ReadLong", "1B 00 00 80 00 00 00 00",
         [](auto& r) { int64_t v = 0; r.ReadLong(v); return std::to_string(v); }, "8388608", 8},
        {"ReadULong", "0C 02 00 00",
         [](auto& r) { uint64_t v = 0; r.ReadULong(v); return std::to_string(v); }, "2", 4},
    };
    for (const auto& c : cases) {
        auto r = reader(c.cell);
        EXPECT_EQ(c.read(r), c.value) << c.name;
        EXPECT_EQ(r.ReadPos(), c.consumed) << c.name;
    }
}

TEST(StreamReaderVectors, TextsBytesAndArrays) {
    const std::vector<ReadCase> cases = {
        {"text 65", "41 00 03 00 61 62 00 00", [](auto& r) { Text t; r.Handle(t); return utf8(t) + "|" + std::to_string(t.size()); },
         std::string("ab") + '\0' + "|3", 8},
        {"text 66", "42 00 06 00 61 00 62 00 00 00 00 00", [](auto& r) { Text t; r.Handle(t); return utf8(t) + "|" + std::to_string(t.size()); },
         std::string("ab") + '\0' + "|3", 12},
        {"text 67", "43 00 04 00 E4 B8 AD 00", [](auto& r) { Text t; r.Handle(t); return utf8(t); },
         std::string("U+20013") + '\0', 8},
        {"text 65 gbk", "41 00 03 00 D6 D0 00 00", [](auto& r) { Text t; r.Handle(t); return utf8(t); },
         std::string("U+20013") + '\0', 8},
        {"text empty", "41 00 01 00 00 00 00 00", [](auto& r) { Text t = u"x"; r.Handle(t); return std::to_string(t.size()); },
         "1", 8},
        {"chars", "41 00 03 00 61 62 00 00",
         [](auto& r) { serialize::CharArray c; r.Handle(c); return utf8(Text(c.begin(), c.end())); }, std::string("ab") + '\0', 8},
        {"bytes", "40 00 05 00 01 02 03 04 05 00 00 00",
         [](auto& r) { serialize::ByteArrayPtr b; r.Handle(b); return vectors::Hex(b->data(), size_t(b->Length())); },
         "01 02 03 04 05", 12},
        {"bytes empty", "40 00 00 00",
         [](auto& r) { serialize::ByteArrayPtr b; r.Handle(b); return std::to_string(b->Length()); }, "0", 4},
        {"binary data", "40 00 03 00 AA BB CC 00",
         [](auto& r) {
             std::shared_ptr<TBinaryData> d;
             r.Handle(d);
             return std::to_string(d->ReadPos()) + "|" + vectors::Written(*d);
         },
         "0|AA BB CC", 8},
        {"binary data reset and refilled", "40 00 02 00 AA BB 00 00",
         [](auto& r) {
             auto d = std::make_shared<TBinaryData>(-1);
             d->WriteInt(-1);
             auto same = d;
             r.Handle(d);
             return std::string(d == same ? "same|" : "new|") + vectors::Written(*d);
         },
         "same|AA BB", 8},
        {"short array", "02 00 09 00 01 00 09 00 02 00",
         [](auto& r) { std::vector<int16_t> v; r.Handle(v); return std::to_string(v.size()) + ":" + std::to_string(v[0]) + "," + std::to_string(v[1]); },
         "2:1,2", 10},
        {"double array", "01 00 22 00 08 00 00 00 00 00 00 00 E0 3F",
         [](auto& r) { std::vector<double> v; r.Handle(v); return std::to_string(v.at(0)); }, "0.500000", 14},
        {"fixed-count array", "09 00 01 00 09 00 02 00",
         [](auto& r) { std::vector<int16_t> v{7}; r.Handle(v, int16_t{2}); return std::to_string(v.size()) + ":" + std::to_string(v[1]); },
         "2:2", 8},
        {"ReadBinaryAlign4B", "03 00 AA BB CC 00",
         [](auto& r) { return vectors::Written(*r.ReadBinaryAlign4B()); }, "AA BB CC", 6},
        {"ReadStringAlign4B utf8", "03 00 61 62 00 00", [](auto& r) { return utf8(r.ReadStringAlign4B(0)); },
         std::string("ab") + '\0', 6},
        {"ReadStringAlign4B utf16", "07 00 61 00 62 00 63 00 00 00",
         [](auto& r) { return utf8(r.ReadStringAlign4B(2)).substr(0, 3); }, "abc", 10},
        {"ReadStringAlign4B gbk", "03 00 D6 D0 00 00", [](auto& r) { return utf8(r.ReadStringAlign4B(1)); },
         std::string("U+20013") + '\0', 6},
    };
    for (const auto& c : cases) {
        auto r = reader(c.cell);
        EXPECT_EQ(c.read(r), c.value) << c.name;
        EXPECT_EQ(r.ReadPos(), c.consumed) << c.name;
    }
}

TEST(StreamReaderVectors, ATextReaderGivenAnotherTypeLogsAndStepsOverTheTypeBytes) {
    engine::LogCapture log;
    auto r = reader("11 00 00 00 05 00 00 00");
    Text text = u"kept";
    r.Handle(text);
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(r.ReadPos(), 2);
    EXPECT_EQ(log.texts(engine::LogSeverity::Info), std::vector<std::string>{"错误的类型, 与string不匹配"});

    auto chars = reader("40 00 00 00");
    serialize::CharArray kept{u'k'};
    chars.Handle(kept);
    EXPECT_EQ(kept, serialize::CharArray{u'k'});
    EXPECT_EQ(chars.ReadPos(), 2);
    EXPECT_EQ(log.texts(engine::LogSeverity::Error), std::vector<std::string>{"错误的类型, 与char[]不匹配"});
}

TEST(StreamReaderVectors, NestedStreamsReadIntoAStreamWithTheirHeader) {
    struct Case {
        const char* name;
        const char* cell;
        const char* nested;  // the nested stream's bytes after the read
        int32_t consumed;
    };
    const std::vector<Case> cases = {
        {"one int", "40 00 0C 00 0C 00 11 00 00 00 05 00 00 00", "0C 00 0C 00 11 00 00 00 05 00 00 00", 14},
        {"empty", "40 00 04 00 04 00", "04 00 04 00", 6},
        // size 8, maximum 12: 4 data bytes, then the 4 beyond the size are skipped
        {"maximum above size", "40 00 08 00 0C 00 11 22 33 44 AA AA AA AA", "08 00 08 00 11 22 33 44", 14},
        // maximum 10: 2 skipped, then align4(10) - 10 = 2 padding bytes
        {"maximum unaligned", "40 00 08 00 0A 00 11 22 33 44 AA AA 00 00", "08 00 08 00 11 22 33 44", 14},
        {"size 6", "40 00 06 00 06 00 11 22 00 00", "06 00 06 00 11 22", 10},
    };
    for (const auto& c : cases) {
        auto r = reader(c.cell);
        std::shared_ptr<NetStream> nested;
        r.Handle(nested);
        ASSERT_TRUE(nested) << c.name;
        EXPECT_EQ(vectors::Written(*nested), vectors::Norm(c.nested)) << c.name;
        EXPECT_EQ(r.ReadPos(), c.consumed) << c.name;
        EXPECT_NE(std::dynamic_pointer_cast<NetStreamOut>(nested), nullptr) << c.name;
    }
    // A given stream is reset and refilled.
    auto r = reader("40 00 06 00 06 00 11 22 00 00");
    auto given = std::make_shared<NetStreamOut>(vectors::Array("01 02 03"));
    std::shared_ptr<NetStream> target = given;
    r.Handle(target);
    EXPECT_EQ(target, given);
    EXPECT_EQ(vectors::Unread(*given), "06 00 06 00 11 22");
}

TEST(StreamReaderVectors, WriterAndReaderAgreeOnEveryKind) {
    serialize::NetStreamIn w;
    int8_t sb = -5; uint8_t b = 200; int16_t s = -300; uint16_t us = 60000; int32_t i = -70000;
    uint32_t ui = 4000000000u; int64_t l1 = -(int64_t{1} << 40), l2 = INT64_MAX; uint64_t u1 = uint64_t{1} << 50, u2 = UINT64_MAX;
    float f = 0.25f; double d = -1e300; bool t = true; Text text = u"中文ab";
    auto bytes = vectors::Array("01 02 03"); std::vector<uint64_t> arr{1, uint64_t{1} << 30, UINT64_MAX};
    w.Handle(sb); w.Handle(b); w.Handle(s); w.Handle(us); w.Handle(i); w.Handle(ui); w.Handle(l1); w.Handle(l2);
    w.Handle(u1); w.Handle(u2); w.Handle(f); w.Handle(d); w.Handle(t); w.Handle(text); w.Handle(bytes); w.Handle(arr);

    NetStreamOut r(w.ToByteArray());
    r.SkipHeader();
    EXPECT_EQ(r.StreamSize, w.WritePos());
    EXPECT_TRUE(r.HeaderSkiped);
    int8_t sb2 = 0; uint8_t b2 = 0; int16_t s2 = 0; uint16_t us2 = 0; int32_t i2 = 0; uint32_t ui2 = 0;
    int64_t l12 = 0, l22 = 0; uint64_t u12 = 0, u22 = 0; float f2 = 0; double d2 = 0; bool t2 = false; Text text2;
    serialize::ByteArrayPtr bytes2; std::vector<uint64_t> arr2;
    r.Handle(sb2); r.Handle(b2); r.Handle(s2); r.Handle(us2); r.Handle(i2); r.Handle(ui2); r.Handle(l12); r.Handle(l22);
    r.Handle(u12); r.Handle(u22); r.Handle(f2); r.Handle(d2); r.Handle(t2); r.Handle(text2); r.Handle(bytes2); r.Handle(arr2);
    EXPECT_EQ(sb2, sb); EXPECT_EQ(b2, b); EXPECT_EQ(s2, s); EXPECT_EQ(us2, us); EXPECT_EQ(i2, i); EXPECT_EQ(ui2, ui);
    EXPECT_EQ(l12, l1); EXPECT_EQ(l22, l2); EXPECT_EQ(u12, u1); EXPECT_EQ(u22, u2); EXPECT_EQ(f2, f); EXPECT_EQ(d2, d);
    EXPECT_EQ(t2, t);
    EXPECT_EQ(text2, text + u'\0');  // the terminating zero arrives as a NUL character
    EXPECT_EQ(vectors::Hex(bytes2->data(), 3), "01 02 03");
    EXPECT_EQ(arr2, arr);
    EXPECT_FALSE(r.IsEmpty());  // nothing unread
    r.SkipHeader();             // a second call reads nothing
    EXPECT_EQ(r.ReadPos(), r.WritePos());
}

TEST(StreamReaderVectors, VariantReadsSetTypeAndSlot) {
    struct Case {
        const char* cell;
        int type;
        std::string slot;  // lVal, dbVal, or obj as hex / text
        int32_t consumed;
    };
    const std::vector<Case> cases = {
        {"00 00 00 00", 0, "", 4},
        {"01 00 00 00", 1, "", 4},
        {"08 00 34 12", 8, "l4660", 4},
        {"09 00 FE FF", 9, "l-2", 4},
        {"0A FF FF FF", 10, "l16777215", 4},
        {"0B 00 00 80", 11, "l-8388608", 4},
        {"0C 01 00 00", 12, "l1", 4},
        {"0D FF FF FF", 13, "l-1", 4},
        {"10 00 00 00 FF FF FF FF", 16, "l4294967295", 8},
        {"11 00 00 00 FF FF FF FF", 17, "l-1", 8},
        {"12 00 00 00 00 00 00 3F", 18, "d0.500000", 8},
        {"1A 00 00 00 01 00 00 00", 26, "l16777216", 8},
        {"1B 00 00 00 00 00 00 80", 27, "l-36028797018963968", 8},
        {"1F 00 04 00 09 00 00 00", 31, "l9", 8},
        {"20 00 08 00 FF FF FF FF FF FF FF FF", 32, "l-1", 12},
        {"21 00 08 00 02 00 00 00 00 00 00 00", 33, "l2", 12},
        {"22 00 08 00 00 00 00 00 00 00 F0 3F", 34, "d1.000000", 12},
        {"40 00 02 00 01 02 00 00", 64, "b01 02", 8},
        {"41 00 03 00 61 62 00 00", 65, std::string("tab") + '\0', 8},
        {"42 00 04 00 61 00 00 00", 66, std::string("ta") + '\0', 8},
        {"43 00 02 00 61 00 00 00", 67, std::string("ta") + '\0', 8},
        {"04 00 00 00", 4, "", 0},   // unknown: only the type is set
        {"23 00 00 00", 35, "", 0},
        {"FF", 255, "", 0},
    };
    for (const auto& c : cases) {
        auto r = reader(c.cell);
        BaseVariant v;
        r.Handle(v);
        std::string slot;
        if (c.slot.starts_with("l")) slot = "l" + std::to_string(v.lVal);
        if (c.slot.starts_with("d")) slot = "d" + std::to_string(v.dbVal);
        if (auto* b = std::get_if<serialize::ByteArrayPtr>(&v.obj)) slot = "b" + vectors::Hex((*b)->data(), size_t((*b)->Length()));
        if (auto* t = std::get_if<Text>(&v.obj)) slot = "t" + utf8(*t);
        EXPECT_EQ(int(v.type), c.type) << c.cell;
        EXPECT_EQ(slot, c.slot) << c.cell;
        EXPECT_EQ(r.ReadPos(), c.consumed) << c.cell;
    }
    // A null cell is consumed whole: the next cell reads correctly.
    auto r = reader("01 00 00 00 11 00 00 00 05 00 00 00");
    BaseVariant v;
    r.Handle(v);
    int32_t next = 0;
    r.Handle(next);
    EXPECT_EQ(next, 5);
}

TEST(StreamReaderVectors, SkipVariantStepsOverEachCell) {
    const std::vector<std::pair<const char*, int32_t>> cells = {
        {"00 00 00 00", 4}, {"01 00 00 00", 4}, {"08 00 01 00", 4}, {"09 00 01 00", 4}, {"0A 01 00 00", 4},
        {"0B 01 00 00", 4}, {"0C 01 00 00", 4}, {"0D 01 00 00", 4},
        {"10 00 00 00 01 00 00 00", 8}, {"11 00 00 00 01 00 00 00", 8}, {"12 00 00 00 00 00 80 3F", 8},
        {"1A 00 00 00 01 00 00 00", 8}, {"1B 00 00 00 01 00 00 00", 8}, {"1F 00 04 00 01 00 00 00", 8},
        {"20 00 08 00 01 00 00 00 00 00 00 00", 12}, {"21 00 08 00 01 00 00 00 00 00 00 00", 12},
        {"22 00 08 00 00 00 00 00 00 00 F0 3F", 12},
        {"40 00 05 00 01 02 03 04 05 00 00 00", 12}, {"40 00 00 00", 4},
        {"41 00 03 00 61 62 00 00", 8}, {"41 00 05 00 61 62 63 64 00 00 00 00", 12},
        {"42 00 06 00 61 00 62 00 00 00 00 00", 12}, {"43 00 01 00 00 00 00 00", 8},
        {"04 00 00 00", 1}, {"23 00 00 00", 1}, {"FE 00 00 00", 1},
    };
    // A nested stream is a type 64 cell too (2 + align4(size) bytes) and cannot be told from
    // a byte run by its type: SkipVariant steps over it as a byte run whose count is the
    // nested size, 4 + align4(size) bytes, as the format's peers do.
    {
        NetStreamOut r(vectors::Array("40 00 0C 00 0C 00 11 00 00 00 05 00 00 00 01 00 00 00"));
        r.SkipVariant();
        EXPECT_EQ(r.ReadPos(), 16) << "nested stream";
    }
    for (const auto& [cell, size] : cells) {
        const std::string withNext = std::string(cell) + " 01 00 00 00";
        NetStreamOut r(vectors::Array(withNext));
        r.SkipVariant();
        EXPECT_EQ(r.ReadPos(), size) << cell;
    }
}

TEST(StreamReaderVectors, TheReadersErrors) {
    auto r = reader("41 00 03 00 61 62 00 00 40 00 00 00");
    Text text;
    serialize::CharArray chars;
    serialize::ByteArrayPtr bytes;
    std::shared_ptr<TBinaryData> data;
    const auto& expectMessage = vectors::ExpectMessage;
    expectMessage([&] { r.Handle(text, int16_t{2}); }, "Not implemented.", "text strLen");
    expectMessage([&] { r.Handle(chars, int16_t{2}); }, "Not implemented.", "chars strLen");
    expectMessage([&] { r.Handle(bytes, 1); }, "Not implemented.", "bytes valCount");
    expectMessage([&] { r.Handle(data, 1); }, "Not implemented.", "binary valCount");
    expectMessage([&] { r.GetStream(); }, "Don't call GetStream in NetStreamIn;", "GetStream");
    expectMessage([&] { r.ReadStringAlign4B(4); }, "错误的类型, 与string不匹配", "encoding 4");
    EXPECT_EQ(r.ReadPos(), 0);

    // Short cells fail with the message of the step that runs out.
    struct Case {
        const char* cell;
        std::function<void(NetStreamOut&)> read;
        const char* message;
    };
    const std::vector<Case> shortCells = {
        {"", [](auto& s) { int32_t v; s.Handle(v); }, "Buffer Error: ReadByte: readPos great than writePos"},
        {"", [](auto& s) { BaseVariant v; s.Handle(v); }, "Buffer Error: ReadByte: readPos great than writePos"},
        {"", [](auto& s) { s.SkipVariant(); }, "Buffer Error: ReadByte: readPos great than writePos"},
        {"11", [](auto& s) { int32_t v; s.Handle(v); }, "Buffer Error: ReadPos set: value great than writePos"},
        {"11 00 00 00 05", [](auto& s) { int32_t v; s.Handle(v); },
         "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos"},
        {"41 00 03 00 61", [](auto& s) { Text v; s.Handle(v); }, "Buffer Error: Read: readPos + readSize great than writePos"},
        {"40 00 05 00 01 02", [](auto& s) { serialize::ByteArrayPtr v; s.Handle(v); },
         "Buffer Error: Read: readPos + readSize great than writePos"},
        {"40 00 05 00 01 02 03 04 05", [](auto& s) { serialize::ByteArrayPtr v; s.Handle(v); },
         "Buffer Error: ReadPos set: value great than writePos"},
        {"22 00 08 00 00", [](auto& s) { double v; s.Handle(v); },
         "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos"},
        {"21 00 08", [](auto& s) { s.SkipVariant(); }, "Buffer Error: ReadPos set: value great than writePos"},
    };
    for (const auto& c : shortCells) {
        auto s = reader(c.cell);
        expectMessage([&] { c.read(s); }, c.message, c.cell);
    }
}

// Every well-formed cell cut short at every length: each reader that could take it fails
// with a buffer error (never a crash, never a read outside the data).
TEST(StreamReaderVectors, EveryTruncationOfEveryCellFailsCleanly) {
    struct Cell {
        const char* bytes;
        std::function<void(NetStreamOut&)> read;
        bool typed = true;  // starts with a type byte (a cell, not a bare count)
    };
    const std::vector<Cell> cells = {
        {"01 00 00 00", [](auto& s) { BaseVariant v; s.Handle(v); }},
        {"0B FF FF 7F", [](auto& s) { int32_t v; s.Handle(v); }},
        {"11 00 00 00 05 00 00 00", [](auto& s) { int32_t v; s.Handle(v); }},
        {"0A FF FF FF", [](auto& s) { uint32_t v; s.Handle(v); }},
        {"10 00 00 00 05 00 00 00", [](auto& s) { uint32_t v; s.Handle(v); }},
        {"1B 00 00 80 00 00 00 00", [](auto& s) { int64_t v; s.Handle(v); }},
        {"21 00 08 00 00 00 00 00 00 00 80 00", [](auto& s) { int64_t v; s.Handle(v); }},
        {"1A 00 00 00 01 00 00 00", [](auto& s) { uint64_t v; s.Handle(v); }},
        {"20 00 08 00 FF FF FF FF FF FF FF FF", [](auto& s) { uint64_t v; s.Handle(v); }},
        {"09 00 FE FF", [](auto& s) { int16_t v; s.Handle(v); }},
        {"08 00 01 00", [](auto& s) { bool v; s.Handle(v); }},
        {"12 00 00 00 00 00 80 3F", [](auto& s) { float v; s.Handle(v); }},
        {"22 00 08 00 00 00 00 00 00 00 F0 3F", [](auto& s) { double v; s.Handle(v); }},
        {"1F 00 04 00 07 00 00 00", [](auto& s) { uint32_t v; s.HandleRpcOP(v); }},
        {"41 00 05 00 61 62 63 64 00 00 00 00", [](auto& s) { Text v; s.Handle(v); }},
        {"42 00 06 00 61 00 62 00 00 00 00 00", [](auto& s) { serialize::CharArray v; s.Handle(v); }},
        {"40 00 05 00 01 02 03 04 05 00 00 00", [](auto& s) { serialize::ByteArrayPtr v; s.Handle(v); }},
        {"40 00 05 00 01 02 03 04 05 00 00 00", [](auto& s) { std::shared_ptr<TBinaryData> v; s.Handle(v); }},
        {"40 00 0C 00 0C 00 11 00 00 00 05 00 00 00", [](auto& s) { std::shared_ptr<NetStream> v; s.Handle(v); }},
        {"02 00 09 00 01 00 09 00 02 00", [](auto& s) { std::vector<int16_t> v; s.Handle(v); }, false},
        {"03 00 AA BB CC 00", [](auto& s) { s.ReadBinaryAlign4B(); }, false},
        {"03 00 61 62 00 00", [](auto& s) { s.ReadStringAlign4B(0); }, false},
    };
    for (const auto& cell : cells) {
        const auto whole = vectors::Bytes(cell.bytes);
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            const std::string name = std::string(cell.bytes) + " cut at " + std::to_string(cut);
            const std::string part = vectors::Hex(whole.data(), cut);
            {
                auto s = reader(part.c_str());
                EXPECT_THROW(cell.read(s), serialize::BufferError) << name;
            }
            if (!cell.typed) continue;
            {
                auto s = reader(part.c_str());
                BaseVariant v;
                v.type = 99;
                try {
                    s.Handle(v);
                    // Only an empty or unknown type byte could be taken without an error.
                    ADD_FAILURE() << name << ": variant read without error";
                } catch (const serialize::BufferError&) {
                }
            }
            {
                auto s = reader(part.c_str());
                EXPECT_THROW(s.SkipVariant(), serialize::BufferError) << name;
            }
        }
    }
}

TEST(StreamReaderVectors, HostileLengthsAndCountsFailCleanly) {
    struct Case {
        const char* bytes;
        std::function<void(NetStreamOut&)> read;
    };
    const std::vector<Case> cases = {
        {"40 00 FF 7F 01 02", [](auto& s) { serialize::ByteArrayPtr v; s.Handle(v); }},
        {"40 00 FF FF 01 02", [](auto& s) { serialize::ByteArrayPtr v; s.Handle(v); }},
        {"40 00 00 80 01 02", [](auto& s) { std::shared_ptr<TBinaryData> v; s.Handle(v); }},
        {"41 00 FF 7F 61", [](auto& s) { Text v; s.Handle(v); }},
        {"41 00 FE FF 61", [](auto& s) { Text v; s.Handle(v); }},
        {"FF 7F 09 00 01 00", [](auto& s) { std::vector<int16_t> v; s.Handle(v); }},
        {"FF FF 09 00 01 00", [](auto& s) { std::vector<double> v; s.Handle(v); }},
        {"40 00 FF 7F FF 7F 00 00", [](auto& s) { std::shared_ptr<NetStream> v; s.Handle(v); }},
        {"40 00 02 00 02 00 00 00", [](auto& s) { std::shared_ptr<NetStream> v; s.Handle(v); }},  // size below its header
        {"40 00 FE FF FE FF 00 00", [](auto& s) { std::shared_ptr<NetStream> v; s.Handle(v); }},
        {"40 00 08 00 04 00 01 02", [](auto& s) { std::shared_ptr<NetStream> v; s.Handle(v); }},  // max below size, short
        {"40 00 FF FF 00 00", [](auto& s) { s.SkipVariant(); }},
        {"41 00 FF FF 00 00", [](auto& s) { s.SkipVariant(); }},
        {"FF FF 00 00", [](auto& s) { s.ReadBinaryAlign4B(); }},
        {"FF 7F 00 00", [](auto& s) { s.ReadStringAlign4B(1); }},
    };
    for (const auto& c : cases) {
        auto s = reader(c.bytes);
        EXPECT_THROW(c.read(s), serialize::BufferError) << c.bytes;
    }
}

}  // namespace

namespace {

// Readers that only step over the type bytes do not look at them; the integer and text
// readers read their type as a byte and as an int16 respectively.
TEST(StreamReaderVectors, WhatEachReaderMakesOfTheTypeBytes) {
    const std::vector<ReadCase> cases = {
        {"bytes over a text cell", "41 00 03 00 61 62 00 00",
         [](auto& r) { serialize::ByteArrayPtr b; r.Handle(b); return vectors::Hex(b->data(), size_t(b->Length())); },
         "61 62 00", 8},
        {"binary data over a text cell", "41 00 02 00 61 62 00 00",
         [](auto& r) { std::shared_ptr<TBinaryData> d; r.Handle(d); return vectors::Written(*d); }, "61 62", 8},
        {"short over a word cell", "08 00 EF BE", [](auto& r) { return readAs<int16_t>(r, 0); }, "-16657", 4},
        {"ushort over a short cell", "09 00 FE FF", [](auto& r) { return readAs<uint16_t>(r, 0); }, "65534", 4},
        {"bool over a short cell", "09 00 01 00", [](auto& r) { return readAs<bool>(r, false); }, "true", 4},
        {"float over an int cell", "11 00 00 00 00 00 80 3F", [](auto& r) { return readAs<float>(r, 0); }, "1.000000", 8},
        {"double over a qword cell", "20 00 08 00 00 00 00 00 00 00 F0 3F", [](auto& r) { return readAs<double>(r, 0); },
         "1.000000", 12},
        {"rpc op over an int cell", "11 00 00 00 07 00 00 00",
         [](auto& r) { uint32_t op = 0; r.HandleRpcOP(op); return std::to_string(op); }, "7", 8},
        {"nested stream over a byte cell", "40 00 08 00 08 00 01 02 03 04",
         [](auto& r) { std::shared_ptr<NetStream> s; r.Handle(s); return vectors::Written(*s); },
         "08 00 08 00 01 02 03 04", 10},
        // the integer readers take one type byte: the second byte is skipped with the padding
        {"int with a non-zero second byte", "11 01 00 00 05 00 00 00", [](auto& r) { return readAs<int32_t>(r, 0); }, "5", 8},
        {"long 27 from its bytes", "1B 01 02 03 04 05 06 87", [](auto& r) { return readAs<int64_t>(r, 0); },
         std::to_string(int64_t(0xFF87060504030201ull)), 8},
        {"ulong 26 from its bytes", "1A 01 02 03 04 05 06 87", [](auto& r) { return readAs<uint64_t>(r, 0); },
         std::to_string(0x0087060504030201ull), 8},
        // the text reader's type is an int16: 41 01 is not a text cell
        {"text with a non-zero second type byte", "41 01 03 00 61 62 00 00",
         [](auto& r) { Text t = u"kept"; r.Handle(t); return utf8(t); }, "kept", 2},
        {"text 66 is UTF-16LE", "42 00 04 00 2D 4E 00 00", [](auto& r) { Text t; r.Handle(t); return utf8(t); },
         std::string("U+20013") + '\0', 8},
    };
    engine::LogCapture log;
    for (const auto& c : cases) {
        auto r = reader(c.cell);
        EXPECT_EQ(c.read(r), c.value) << c.name;
        EXPECT_EQ(r.ReadPos(), c.consumed) << c.name;
    }
}

TEST(StreamReaderVectors, ResetOverAWriterClearsTheHeaderFlag) {
    serialize::NetStreamIn w;
    int32_t five = 5;
    w.Handle(five);
    NetStreamOut r;
    r.Reset(w);
    EXPECT_EQ(r.Buff(), w.Buff());
    EXPECT_FALSE(r.HeaderSkiped);
    r.SkipHeader();
    EXPECT_EQ(r.StreamSize, 12);
    EXPECT_EQ(r.StreamMaxSize, 12);
    int32_t back = 0;
    r.Handle(back);
    EXPECT_EQ(back, 5);
    r.Reset();
    EXPECT_FALSE(r.HeaderSkiped);
    EXPECT_EQ(r.ReadPos(), 0);
    EXPECT_EQ(r.WritePos(), 0);
}

}  // namespace
