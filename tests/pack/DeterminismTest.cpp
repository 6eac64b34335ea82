// The same sources give the same bytes: whole packs compared file by file, and the LuaJIT
// dumps, whose constant tables LuaJIT writes in a per-VM hash order.
#include <lua.hpp>

#include "PackFixture.h"
#include "compile/BytecodeCanonicalizer.h"
#include "compile/lua/LuaChunkCompiler.h"

namespace pack::testing {
namespace {

// The two packs go to different folders, so an output path written into any file would also show
// up as a difference.
TEST_F(PackTest, TwoPacksOfTheSameSourcesAreIdentical) {
    useFixture("sample");
    ASSERT_TRUE(packInto(root_ / "first").ok);
    ASSERT_TRUE(packInto(root_ / "second").ok);
    auto first = readFolder(root_ / "first");
    // Two empty folders would be equal as well, so the comparison counts only if the pack wrote a
    // fair number of files.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(first, readFolder(root_ / "second"));
}

TEST_F(PackTest, PackingAgainReplacesTheEarlierPackWhole) {
    useFixture("sample");
    ASSERT_TRUE(pack().ok);
    auto before = readFolder(output());
    // A file that no pack would write: it vanishes only if the old folder is replaced instead of
    // written over.
    writeBytes(output() / "Bundles/taptap/stale.bundle", "left over");
    write("Assets/Extra/notes.txt", "changed notes\n");
    ASSERT_TRUE(pack().ok);
    auto after = readFolder(output());
    EXPECT_FALSE(after.count("Bundles/taptap/stale.bundle"));
    // The edited note changes the content, and the version list has to change with it.
    EXPECT_NE(after.at("Server/versions.json"), before.at("Server/versions.json"));
    EXPECT_EQ(besideOutput(), (std::vector<std::string>{"out", "src"}));
}

// Constant tables with the same keys, written in different orders.
const char* const tableInOneOrder = "return { alpha = 1, beta = 'b', gamma = true, delta = 2.5, [7] = 'x', epsilon = 5 }";
// The same six keys and values as above, so only the order of writing differs.
const char* const tableInAnotherOrder = "return { epsilon = 5, [7] = 'x', delta = 2.5, gamma = true, beta = 'b', alpha = 1 }";

// LuaJIT alone may dump equal tables in different orders; after canonicalizing, the order in the
// source must not show either. Both chunks are named "t", so the name cannot cause a difference.
TEST(BytecodeCanonicalizer, TableKeysComeOutInOneOrder) {
    CompiledChunk a = compileLuaChunk(tableInOneOrder, "t");
    CompiledChunk b = compileLuaChunk(tableInAnotherOrder, "t");
    ASSERT_TRUE(a.ok && b.ok) << a.error << b.error;
    EXPECT_EQ(a.bytes, b.bytes);
    // Many VMs, many hash seeds: always the same bytes.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(compileLuaChunk(tableInOneOrder, "t").bytes, a.bytes);
}

TEST(BytecodeCanonicalizer, ReadsEveryKindOfConstant) {
    // 64-bit integers, complex numbers, nested functions, long texts and numbers around a table.
    const std::string source = "local big, im = 123456789012LL, 2i\n"
                               "local function f() return { k = 'v', [1.5] = false, n = -3 }, '" +
                               std::string(300, 'x') + "' end\n"
                               "return { big = big, im = im, f = f, pi = 3.25, text = 'x' }";
    // A constant whose size is misread would throw off everything after it, so the table sits
    // among constants of many kinds.
    CompiledChunk chunk = compileLuaChunk(source, "k");
    ASSERT_TRUE(chunk.ok) << chunk.error;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(compileLuaChunk(source, "k").bytes, chunk.bytes);
}

// Equal bytes are worth nothing if the chunk is damaged, so it is loaded into a plain Lua state,
// run, and its table read back.
TEST(BytecodeCanonicalizer, CanonicalChunksStillRun) {
    CompiledChunk chunk = compileLuaChunk(std::string(tableInAnotherOrder) + "\n", "t");
    ASSERT_TRUE(chunk.ok) << chunk.error;
    lua_State* L = luaL_newstate();
    ASSERT_EQ(luaL_loadbuffer(L, chunk.bytes.data(), chunk.bytes.size(), "=t"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    lua_getfield(L, -1, "beta");
    EXPECT_STREQ(lua_tostring(L, -1), "b");
    // Each value read stays on the stack, so the table moves from -1 to -2 here and to -3 for the
    // next read.
    lua_getfield(L, -2, "delta");
    EXPECT_EQ(lua_tonumber(L, -1), 2.5);
    lua_rawgeti(L, -3, 7);
    EXPECT_STREQ(lua_tostring(L, -1), "x");
    // The strings compared above belong to the state, so it is closed last.
    lua_close(L);
}

TEST(BytecodeCanonicalizer, RefusesWhatIsNotADump) {
    std::string error;
    // Plain source text, then two beginnings of a dump with no complete chunk behind them. The
    // length 7 takes in the closing NUL of a literal of six characters.
    for (std::string bytes : {std::string("print(1)"), std::string("\x1bLJ\x02"), std::string("\x1bLJ\x02\x08\x05", 7)}) {
        EXPECT_FALSE(canonicalizeBytecode(bytes, error)) << bytes;
        EXPECT_FALSE(error.empty());
    }
    // A dump cut short fails instead of reading past its end.
    std::string dump = compileLuaChunk(tableInOneOrder, "t").bytes;
    // Cuts at 5, 12, 19 and so on land in different parts of the dump, and each must give an
    // error.
    for (size_t cut = 5; cut < dump.size(); cut += 7) {
        std::string part = dump.substr(0, cut);
        EXPECT_FALSE(canonicalizeBytecode(part, error)) << cut;
    }
}

TEST(LuaChunkCompiler, SyntaxErrorsNameTheChunkAndLine) {
    CompiledChunk chunk = compileLuaChunk("local a = 1\nlocal = 2\n", "ui/login");
    EXPECT_FALSE(chunk.ok);
    EXPECT_NE(chunk.error.find("ui/login:2:"), std::string::npos) << chunk.error;
    EXPECT_FALSE(checkLuaSource("return (", "x").ok);
    EXPECT_TRUE(checkLuaSource("return 1", "x").ok);
}

}  // namespace
}  // namespace pack::testing
