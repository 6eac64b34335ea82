#include "script/lib/BitOp32.h"

#include <cmath>
#include <limits>

namespace script::bitop {

int32_t ToInt32Saturated(double value) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    if (std::isnan(value)) return 0;
    // Both infinities give the lowest value, as the platform the scripts were written on
    // converts them (its out-of-range marker); scripts may rely on it.
    if (std::isinf(value)) return lowest;
    // Compared before converting: an out-of-range double-to-int conversion is undefined.
    if (value >= 2147483648.0) return highest;
    if (value < -2147483648.0) return lowest;
    return static_cast<int32_t>(value);  // truncates toward zero
}

}  // namespace script::bitop
