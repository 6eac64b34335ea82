#pragma once
// String hashing for indexes whose keys come from catalogue files. The keys are outside
// bytes, so the hash is keyed (SipHash-1-3 with a per-process random key): a crafted
// catalogue cannot pile its names onto one bucket and turn loading into a quadratic crawl.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace content {

uint64_t keyedHash(std::string_view text);

struct KeyedStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return static_cast<size_t>(keyedHash(text)); }
};

}  // namespace content
