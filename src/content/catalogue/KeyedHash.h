#pragma once
// String hashing for indexes whose keys come from catalogue files. The keys are outside
// bytes, so the hash is keyed (SipHash-1-3 with a per-process random key): a crafted
// catalogue cannot pile its names onto one bucket and turn loading into a quadratic crawl.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace content {

uint64_t keyedHash(std::string_view text);

// A path and its keyed hash, computed once. A loading request carries it into every
// registry it enters (its own, its bundle set's, the reference counts; see PathTable), so a
// load hashes its address once instead of once per table.
struct HashedPath {
    std::string_view text;
    uint64_t hash = 0;

    HashedPath() = default;
    explicit HashedPath(std::string_view path) : text(path), hash(keyedHash(path)) {}
    // `hash` must be keyedHash(path).
    HashedPath(std::string_view path, uint64_t precomputed) : text(path), hash(precomputed) {}
};

struct KeyedStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return static_cast<size_t>(keyedHash(text)); }
};

}  // namespace content
