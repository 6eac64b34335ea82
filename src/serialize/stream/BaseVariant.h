#pragma once
// One self-describing stream value: a NetVariant type code and the slot that holds it
// (lVal for integers and operations, dbVal for float and double, obj for bytes or text).
#include <cstdint>
#include <variant>

#include "serialize/buffer/ByteArray.h"
#include "serialize/text/TextTypes.h"

namespace serialize {

struct BaseVariant {
    using Object = std::variant<std::monostate, ByteArrayPtr, Text>;

    uint8_t type = 0;
    int64_t lVal = 0;
    double dbVal = 0;
    Object obj;
};

}  // namespace serialize
