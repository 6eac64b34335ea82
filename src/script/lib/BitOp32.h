#pragma once
// The 32-bit operations behind the BitOp32 Lua table, free of Lua so they can be checked
// on their own. Operands are signed 32-bit; bit positions and shift counts use n & 31.
#include <cstdint>

namespace script::bitop {

// Truncates toward zero to int32, saturating at both ends; both infinities give the
// lowest value and NaN gives 0.
int32_t ToInt32Saturated(double value);

inline int32_t And(int32_t a, int32_t b) { return a & b; }
inline int32_t Or(int32_t a, int32_t b) { return a | b; }
inline int32_t Xor(int32_t a, int32_t b) { return a ^ b; }
inline int32_t Not(int32_t a) { return ~a; }
// Done on the unsigned pattern: bits beyond 32 are lost, no signed overflow.
inline int32_t LShift(int32_t a, int32_t n) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31));
}
// Arithmetic: the sign bit is copied in (C++20 defines >> on negatives this way).
inline int32_t RShift(int32_t a, int32_t n) { return a >> (n & 31); }
inline int32_t Set(int32_t a, int32_t n) { return a | LShift(1, n); }
inline int32_t Get(int32_t a, int32_t n) { return (static_cast<uint32_t>(a) >> (n & 31)) & 1u; }
inline int32_t Clear(int32_t a, int32_t n) { return a & ~LShift(1, n); }

}  // namespace script::bitop
