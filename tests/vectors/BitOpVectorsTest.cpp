// Independent vectors for BitOp32: the listed examples, operand conversion (truncation,
// saturation, infinities, NaN, numeric texts), shift counts modulo 32, and the nil-and-
// message results of bad calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptLibFixture.h"
#include "engine/log/Log.h"
#include "script/lib/LuaBitOp32.h"
#include "script/lib/LuaStateCheck.h"

namespace {

// The Lua state L and Run() come from the base fixture; this class gives the suite its own name.
class BitOpVectors : public vectors::ScriptLibFixture {};

TEST_F(BitOpVectors, ResultsOfTheseCalls) {
    struct Case {
        const char* call;
        const char* result;
    };
    // Operands become int32 first and the operation follows. In And(4294967295, -1) the first
    // operand saturates to 2147483647, and AND with all ones keeps it. In Set(0, 33) the bit
    // number is 33 AND 31 = 1, which gives 2. RShift copies the sign bit, so -8 moved by one is
    // -4.
    const std::vector<Case> cases = {
        // the listed examples
        {"And(-1, 255)", "255"},
        {"Or(0, -2147483648)", "-2147483648"},
        {"LShift(1, 31)", "-2147483648"},
        {"LShift(1, 32)", "1"},
        {"RShift(-8, 1)", "-4"},
        {"RShift(-1, 31)", "-1"},
        {"Not(0)", "-1"},
        {"And(4294967295, -1)", "2147483647"},
        {"Get(5, 2)", "1"},
        {"Get(5, 1)", "0"},
        {"Set(0, 33)", "2"},
        {"Clear(-1, 0)", "-2"},
        {"Xor('x', 3)", "3"},
        {"And('12', 10)", "8"},
        // each operation
        {"And(12, 10)", "8"},
        {"Or(12, 10)", "14"},
        {"Xor(12, 10)", "6"},
        {"Xor(-1, 1)", "-2"},
        {"Not(-1)", "0"},
        {"Not(2147483647)", "-2147483648"},
        {"LShift(3, 30)", "-1073741824"},
        {"LShift(-1, 31)", "-2147483648"},
        {"LShift(5, 0)", "5"},
        {"LShift(1, -1)", "-2147483648"},  // -1 AND 31 = 31
        {"LShift(1, 64)", "1"},
        {"RShift(-2147483648, 31)", "-1"},
        {"RShift(1073741824, 30)", "1"},
        {"RShift(8, 33)", "4"},
        {"RShift(-8, 0)", "-8"},
        {"Set(0, 31)", "-2147483648"},
        {"Set(5, 0)", "5"},
        {"Get(-1, 31)", "1"},
        {"Get(-2147483648, 63)", "1"},
        {"Get(1, 32)", "1"},
        {"Clear(0, 5)", "0"},
        {"Clear(-1, 31)", "2147483647"},
        {"Clear(-1, 32)", "-2"},
        // conversion: toward zero, saturating; both infinities give the lowest value, NaN 0
        {"Or(2.9, 0)", "2"},
        {"Or(-2.9, 0)", "-2"},
        {"Or(0.5, 0)", "0"},
        {"Or(2147483647.9, 0)", "2147483647"},
        {"Or(2^31, 0)", "2147483647"},
        {"Or(2^40, 0)", "2147483647"},
        {"Or(-2^31, 0)", "-2147483648"},
        {"Or(-2^31 - 0.5, 0)", "-2147483648"},
        {"Or(-2^31 - 5, 0)", "-2147483648"},
        {"Or(-2^60, 0)", "-2147483648"},
        {"Or(1/0, 0)", "-2147483648"},
        {"Or(-1/0, 0)", "-2147483648"},
        {"Or(0/0, 0)", "0"},
        {"LShift(1, 1/0)", "1"},     // the count converts to the lowest value: AND 31 = 0
        {"LShift(1, 0/0)", "1"},
        {"LShift(1, 31.9)", "-2147483648"},
        {"Get(-1, 2^40)", "1"},      // 2147483647 AND 31 = 31
        {"And(' 12 ', 10)", "8"},
        {"And('0x10', 255)", "16"},
        {"Xor(nil, 3)", "3"},        // Xor does not check its operands
        {"Xor({}, 5)", "5"},
        {"Xor(true, false)", "0"},
    };
    for (const auto& c : cases) {
        // Run() hands back the returned values as text, joined by a comma and a space, so the
        // expected results are strings and a wrong number format would fail too.
        EXPECT_EQ(Run(std::string("return BitOp32.") + c.call), c.result) << c.call;
    }
    // Results are integers: no fraction and no float formatting.
    EXPECT_EQ(Run("return tostring(BitOp32.Or(2.5, 0))"), "2");
}

TEST_F(BitOpVectors, BadCallsReturnNilAndAMessage) {
    struct Case {
        const char* call;
        const char* result;
    };
    // The first message reports a wrong number of arguments, the second a wrong argument type. An
    // explicit nil counts as an argument, so And(1, nil) gets the type message while And(1) gets
    // the count message. Xor has count rows alone because it accepts operands of any type.
    const std::vector<Case> cases = {
        {"And(1)", "nil, lua_BitAnd:参数数量错误"},
        {"And(1, 2, 3)", "nil, lua_BitAnd:参数数量错误"},
        {"And()", "nil, lua_BitAnd:参数数量错误"},
        {"And('x', 1)", "nil, lua_BitAnd:参数类型错误"},
        {"And(1, nil)", "nil, lua_BitAnd:参数类型错误"},
        {"Or(1)", "nil, lua_BitOr:参数数量错误"},
        {"Or(true, 1)", "nil, lua_BitOr:参数类型错误"},
        {"Xor(1)", "nil, lua_BitXor:参数数量错误"},
        {"Xor(1, 2, 3)", "nil, lua_BitXor:参数数量错误"},
        {"Not()", "nil, lua_BitNot:参数数量错误"},
        {"Not(1, 2)", "nil, lua_BitNot:参数数量错误"},
        {"Not({})", "nil, lua_BitNot:参数类型错误"},
        {"LShift(1)", "nil, lua_BitLShift:参数数量错误"},
        {"LShift(1, 'a')", "nil, lua_BitLShift:参数类型错误"},
        {"RShift(1, 2, 3)", "nil, lua_BitRShift:参数数量错误"},
        {"RShift({}, 1)", "nil, lua_BitRShift:参数类型错误"},
        {"Set(1)", "nil, lua_BitSet:参数数量错误"},
        {"Set(1, false)", "nil, lua_BitSet:参数类型错误"},
        {"Get(1)", "nil, lua_BitGet:参数数量错误"},
        {"Get('', 1)", "nil, lua_BitGet:参数类型错误"},
        {"Clear(1)", "nil, lua_BitClear:参数数量错误"},
        {"Clear(1, print)", "nil, lua_BitClear:参数类型错误"},
    };
    for (const auto& c : cases) {
        // A bad call does not raise a Lua error: it returns two values, which Run() shows as "nil,
        // " followed by the message.
        EXPECT_EQ(Run(std::string("return BitOp32.") + c.call), c.result) << c.call;
    }
}

TEST_F(BitOpVectors, InitExtendsAnExistingTableAndReplacesAnythingElse) {
    Run("BitOp32 = {keep = 7}");
    script::LuaBitOp32::Init(L);
    // The earlier field survives next to the new functions, and 6 AND 3 is 2.
    EXPECT_EQ(Run("return BitOp32.keep, BitOp32.And(6, 3)"), "7, 2");
    Run("BitOp32 = 5");
    script::LuaBitOp32::Init(L);
    EXPECT_EQ(Run("return type(BitOp32), BitOp32.Or(1, 2)"), "table, 3");
    // The number 5 was replaced by a new table, so keep is gone and just the operations are
    // counted: And, Or, Xor, Not, LShift, RShift, Set, Get and Clear. Adding an operation to the
    // library means raising this number.
    EXPECT_EQ(Run("local n = 0 for _ in pairs(BitOp32) do n = n + 1 end return n"), "9");
}

TEST_F(BitOpVectors, AStateOtherThanTheFacadesIsReportedAndRegistrationGoesOn) {
    // The capture has to exist before the check whose message it should hold.
    engine::LogCapture log;
    // A state that differs from the expected one yields false and a log line, not a Lua error, so
    // the caller can carry on.
    EXPECT_FALSE(script::CheckLuaState(L, nullptr));
    EXPECT_TRUE(log.contains("lua state not correct!"));
    EXPECT_TRUE(script::CheckLuaState(L, L));
}

}  // namespace
