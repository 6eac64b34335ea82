// The byte layout of single pairs, and what the encoder leaves out.
#include "BlobFixture.h"

namespace scriptlib_test {
namespace {

struct LayoutCase {
    const char* table;
    const char* hex;
};

class BlobLayoutTest : public BlobFixture {};

TEST_F(BlobLayoutTest, PairsEncodeToTheDocumentedBytes) {
    const LayoutCase cases[] = {
        {"{}", ""},
        {"{[1] = 'ab'}", "41 01 61 62"},
        {"{[1] = true}", "47 01"},
        {"{[2] = false}", "07 02"},
        // integers take the fewest bytes that hold them as unsigned 32 bits
        {"{[1] = 255}", "03 01 FF"},
        {"{[1] = 256}", "43 01 00 01"},
        {"{[1] = 65536}", "83 01 00 00 01"},
        {"{[1] = 16777216}", "C3 01 00 00 00 01"},
        {"{[1] = -1}", "C3 01 FF FF FF FF"},
        {"{[1] = -2^31}", "C3 01 00 00 00 80"},
        {"{[1] = 0/-1}", "03 01 00"},  // negative zero is the integer 0
        // everything else numeric is a binary64
        {"{[1] = 0.5}", "C5 01 00 00 00 00 00 00 E0 3F"},
        {"{[1] = 2^31}", "C5 01 00 00 00 00 00 00 E0 41"},
        {"{[1] = -2^31 - 1}", "C5 01 00 00 20 00 00 00 E0 C1"},
        {"{[1] = 1/0}", "C5 01 00 00 00 00 00 00 F0 7F"},
        // texts of 1 to 3 bytes are bare, the rest zero-terminated
        {"{[1] = ''}", "C1 01 00"},
        {"{[1] = 'a'}", "01 01 61"},
        {"{[1] = 'abc'}", "81 01 61 62 63"},
        {"{[1] = 'abcd'}", "C1 01 61 62 63 64 00"},
        {"{[1] = 'a\\0'}", "41 01 61 00"},
        // keys
        {"{a = 1}", "02 61 01"},
        {"{abcd = 1}", "32 61 62 63 64 00 01"},
        {"{[70000] = true}", "67 70 11 01"},
        {"{[-1] = 1}", "33 FF FF FF FF 01"},
        // nested tables end with 'J'
        {"{[1] = {}}", "0B 01 4A"},
        {"{[1] = {[2] = 3}}", "0B 01 03 02 03 4A"},
        // pairs the format does not carry disappear without an error
        {"{[1] = print}", ""},
        {"{[{}] = 1}", ""},
        {"{[true] = 1}", ""},
        {"{[1] = coroutine.create(print)}", ""},
        {"{[1] = 'ab', x = print}", "41 01 61 62"},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(BlobHex(c.table), c.hex) << c.table;
    }
}

TEST_F(BlobLayoutTest, ByteBufferValueCarriesItsUnreadBytes) {
    auto data = Bytes("xyz");
    data->ReadByte();
    SetGlobal("data", data);
    EXPECT_EQ(BlobHex("{[1] = data}"), "09 01 02 79 7A");
    EXPECT_EQ(data->ReadPos(), 1);  // the source does not move

    SetGlobal("big", Bytes(std::string(300, 'q')));
    EXPECT_EQ(BlobHex("{[1] = big}").substr(0, 11), "49 01 2C 01");
}

TEST_F(BlobLayoutTest, FilterDropsTheKeyAtEveryDepth) {
    EXPECT_EQ(BlobHex("{skip = 1, [1] = {skip = 2, keep = 3}}, nil, 'skip'"), "0B 01 32 6B 65 65 70 00 03 4A");
    // only the three-argument form has a filter; the second argument is then not consulted
    EXPECT_EQ(BlobHex("{skip = 1}, true"), "32 73 6B 69 70 00 01");
}

}  // namespace
}  // namespace scriptlib_test
