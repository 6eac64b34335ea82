/*
 * Checks the BitOp32 functions as scripts see them, then the saturating number conversion and the
 * Lua state check directly from C++. The fixture registers the table in a fresh state; the case
 * tests put "return BitOp32." before each call and compare the rendered results as one string. The
 * last two tests need no Lua state.
 */
#include <limits>

#include "LuaFixture.h"
#include "engine/log/Log.h"
#include "script/lib/BitOp32.h"
#include "script/lib/LuaBitOp32.h"
#include "script/lib/LuaStateCheck.h"

namespace scriptlib_test {
namespace {

class LuaBitOp32Test : public LuaFixture {
protected:
    LuaBitOp32Test() { script::LuaBitOp32::Init(L); }
};

struct Case {
    const char* call;
    const char* expected;
};

TEST_F(LuaBitOp32Test, OperationsOnSignedInt32) {
    // Shift counts and bit indexes wrap at 32: RShift(256, 36) shifts by 4 and gives 16, and
    // Set(0, 33) sets bit 1 and gives 2. RShift keeps the sign, so -8 becomes -4. And with -1
    // changes no bit, which makes those rows show the converted operand itself.
    const Case cases[] = {
        {"And(-1, 255)", "255"},
        {"Or(0, -2147483648)", "-2147483648"},
        {"Xor(5, 3)", "6"},
        {"Not(0)", "-1"},
        {"LShift(1, 31)", "-2147483648"},
        {"LShift(1, 32)", "1"},
        {"LShift(-1, 4)", "-16"},
        {"LShift(3, 31)", "-2147483648"},
        {"RShift(-8, 1)", "-4"},
        {"RShift(-1, 31)", "-1"},
        {"RShift(256, 36)", "16"},
        {"Get(5, 2)", "1"},
        {"Get(5, 1)", "0"},
        {"Get(-2147483648, 31)", "1"},
        {"Set(0, 33)", "2"},
        {"Set(0, 31)", "-2147483648"},
        {"Clear(-1, 0)", "-2"},
        {"Clear(-1, 31)", "2147483647"},
        // operand conversion: truncation toward zero and saturation
        {"And(4294967295, -1)", "2147483647"},
        {"And(-4294967296, -1)", "-2147483648"},
        {"And(2147483648, -1)", "2147483647"},
        {"And(-2147483648, -1)", "-2147483648"},
        {"And(-2147483649, -1)", "-2147483648"},
        {"And(7.9, -1)", "7"},
        {"And(-7.9, -1)", "-7"},
        // the infinities both give the lowest value, unlike the large finite numbers
        {"And(1/0, -1)", "-2147483648"},
        {"Not(1/0)", "2147483647"},
        {"And(-1/0, -1)", "-2147483648"},
        {"And(0/0, -1)", "0"},
        {"LShift(1, 33.7)", "2"},
        // numeric texts are numbers; Xor takes anything else as 0
        {"And('12', 10)", "8"},
        {"Xor('x', 3)", "3"},
        {"Xor(nil, 3)", "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("return BitOp32.") + c.call), c.expected) << c.call;
    }
}

TEST_F(LuaBitOp32Test, BadCallsReturnNilAndMessage) {
    // These failures are returned, not raised: Run would put "error: " before a raised one. An
    // empty text is not numeric, so Set(1, '') is a type error. Xor appears only with a wrong
    // count because it takes other types as 0.
    const Case cases[] = {
        {"And(1)", "nil, lua_BitAnd:参数数量错误"},
        {"And(1, 2, 3)", "nil, lua_BitAnd:参数数量错误"},
        {"And(1, 'x')", "nil, lua_BitAnd:参数类型错误"},
        {"Or()", "nil, lua_BitOr:参数数量错误"},
        {"Or({}, 1)", "nil, lua_BitOr:参数类型错误"},
        {"Xor(1)", "nil, lua_BitXor:参数数量错误"},
        {"Not(1, 2)", "nil, lua_BitNot:参数数量错误"},
        {"Not('z')", "nil, lua_BitNot:参数类型错误"},
        {"LShift(1)", "nil, lua_BitLShift:参数数量错误"},
        {"LShift(1, true)", "nil, lua_BitLShift:参数类型错误"},
        {"RShift()", "nil, lua_BitRShift:参数数量错误"},
        {"RShift(nil, 1)", "nil, lua_BitRShift:参数类型错误"},
        {"Set(1)", "nil, lua_BitSet:参数数量错误"},
        {"Set(1, '')", "nil, lua_BitSet:参数类型错误"},
        {"Get(1)", "nil, lua_BitGet:参数数量错误"},
        {"Get('a', 1)", "nil, lua_BitGet:参数类型错误"},
        {"Clear(1, 2, 3)", "nil, lua_BitClear:参数数量错误"},
        {"Clear(1, print)", "nil, lua_BitClear:参数类型错误"},
        // an explicit nil still counts as an argument
        {"And(1, nil)", "nil, lua_BitAnd:参数类型错误"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("return BitOp32.") + c.call), c.expected) << c.call;
    }
}

TEST_F(LuaBitOp32Test, InitExtendsAnExistingTableAndReplacesANonTable) {
    // The constructor has already run Init, so this assignment discards that table and the next
    // Init meets one holding only the script's own field.
    EXPECT_EQ(Run("BitOp32 = {mine = 7}; return 0"), "0");
    script::LuaBitOp32::Init(L);
    EXPECT_EQ(Run("return BitOp32.mine, BitOp32.And(6, 3)"), "7, 2");

    EXPECT_EQ(Run("BitOp32 = 'not a table'; return 0"), "0");
    script::LuaBitOp32::Init(L);
    EXPECT_EQ(Run("return BitOp32.Or(4, 1)"), "5");
    // Run restores the stack height itself, so anything left here would come from Init.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaStateCheck, LogsAMismatchOnly) {
    engine::LogCapture log;
    int a = 0, b = 0;
    // The pointers lead to plain ints, so the check may compare them but must not use them as Lua
    // states.
    auto* first = reinterpret_cast<lua_State*>(&a);
    auto* second = reinterpret_cast<lua_State*>(&b);
    EXPECT_TRUE(script::CheckLuaState(first, first));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(script::CheckLuaState(first, second));
    EXPECT_EQ(log.count("lua state not correct!"), 1u);
}

TEST(BitOp32Conversion, SaturatesAndTruncates) {
    using script::bitop::ToInt32Saturated;
    EXPECT_EQ(ToInt32Saturated(2147483647.9), 2147483647);
    // The lowest int32 is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal has its type.
    EXPECT_EQ(ToInt32Saturated(-2147483648.9), -2147483647 - 1);
    EXPECT_EQ(ToInt32Saturated(1e300), 2147483647);
    // Positive infinity goes to the lowest value, although 1e300 just above saturates at the
    // highest.
    EXPECT_EQ(ToInt32Saturated(std::numeric_limits<double>::infinity()), -2147483647 - 1);
    EXPECT_EQ(ToInt32Saturated(-std::numeric_limits<double>::infinity()), -2147483647 - 1);
    EXPECT_EQ(ToInt32Saturated(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ToInt32Saturated(-0.0), 0);
    EXPECT_EQ(ToInt32Saturated(std::numeric_limits<double>::denorm_min()), 0);
}

}  // namespace
}  // namespace scriptlib_test
