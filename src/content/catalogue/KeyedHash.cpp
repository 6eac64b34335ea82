/*
 * Computes a keyed 64-bit hash of a string in three stages: the process key seeds four state
 * words, the text is absorbed eight bytes at a time, and final rounds mix the state. Results agree
 * only within one process, so they must not be saved or compared across runs.
 */
#include "content/catalogue/KeyedHash.h"

#include <bit>
#include <cstring>
#include <random>

namespace content {
namespace {

struct Key {
    uint64_t k0;
    uint64_t k1;
};

const Key& processKey() {
    // Drawn once, on first use; a changed key would make every stored hash unfindable.
    static const Key key = [] {
        std::random_device device;
        auto word = [&device] { return (static_cast<uint64_t>(device()) << 32) ^ device(); };
        return Key{word(), word()};
    }();
    return key;
}

struct State {
    uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void absorb(uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

uint64_t loadLittleEndian(const unsigned char* p, size_t n) {
    uint64_t m = 0;
    for (size_t i = 0; i < n; ++i) m |= static_cast<uint64_t>(p[i]) << (8 * i);
    return m;
}

// A whole word in one load where the machine is little-endian (every address is hashed
// several times per load, and the byte loop was most of the hash's cost).
uint64_t loadWord(const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t m;
        // Copying avoids an unaligned read, since text may start at any address.
        std::memcpy(&m, p, sizeof m);
        return m;
    } else {
        return loadLittleEndian(p, 8);
    }
}

}  // namespace

uint64_t keyedHash(std::string_view text) {
    const Key& key = processKey();
    State s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL, key.k0 ^ 0x6c7967656e657261ULL,
            key.k1 ^ 0x7465646279746573ULL};
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    // Rounds down to a multiple of 8: 13 bytes give one whole word and a tail of 5.
    size_t whole = n & ~size_t{7};
    for (size_t i = 0; i < whole; i += 8) s.absorb(loadWord(p + i));
    // The tail has at most 7 bytes, leaving the top byte free for the length modulo 256, so "a"
    // and "a" plus a zero byte differ.
    s.absorb((static_cast<uint64_t>(n) << 56) | loadLittleEndian(p + whole, n - whole));
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace content
