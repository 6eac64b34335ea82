/*
 * Sorts the hash entries of constant tables inside a bytecode dump, in place, so that dumps
 * differing just in that order become the same bytes. canonicalizeBytecode checks the header and
 * walks the length-prefixed prototypes; canonicalPrototype steps through one up to its constants,
 * and canonicalTable reorders the pairs. They share a Cursor over the dump, and since a sorted
 * table fills exactly the bytes it had, offsets stay valid during the walk. When a later prototype
 * fails, tables sorted before it stay sorted.
 */
#include "compile/BytecodeCanonicalizer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pack {
namespace {

constexpr uint32_t flagStrip = 0x02;
constexpr uint32_t kgcTable = 1, kgcInt64 = 2, kgcUInt64 = 3, kgcComplex = 4, kgcText = 5;
constexpr uint32_t ktabInt = 3, ktabNumber = 4, ktabText = 5;

// Bounded reader over part of the dump. It keeps offsets and a reference to the string, and at_
// never passes end_, which skip() relies on when it subtracts them. A read that returns false may
// already have moved the position.
class Cursor {
public:
    Cursor(std::string& bytes, size_t at, size_t end) : bytes_(bytes), at_(at), end_(end) {}

    // Seven bits per byte, lowest first, with the high bit set on all but the last: 0x85 0x01 is 5
    // + (1 << 7) = 133. A fifth byte that still asks for more fails.
    bool uleb(uint32_t& value) {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at_ >= end_) return false;
            auto byte = static_cast<uint8_t>(bytes_[at_++]);
            value |= static_cast<uint32_t>(byte & 0x7f) << shift;
            if (byte < 0x80) return true;
        }
        return false;
    }
    // Compares with what is left instead of adding to at_, so a huge count cannot wrap around.
    bool skip(uint64_t count) {
        if (count > end_ - at_) return false;
        at_ += static_cast<size_t>(count);
        return true;
    }
    bool byte(uint8_t& value) {
        if (at_ >= end_) return false;
        value = static_cast<uint8_t>(bytes_[at_++]);
        return true;
    }
    size_t at() const { return at_; }
    std::string& bytes() { return bytes_; }

private:
    std::string& bytes_;
    size_t at_;
    size_t end_;
};

bool skipTableValue(Cursor& c) {
    uint32_t type;
    if (!c.uleb(type)) return false;
    uint32_t ignored;
    // The type carries the text's length: type 9 is a text of 9 - 5 = 4 bytes.
    if (type >= ktabText) return c.skip(type - ktabText);
    if (type == ktabInt) return c.uleb(ignored);
    if (type == ktabNumber) return c.uleb(ignored) && c.uleb(ignored);
    return true;  // nil, false, true
}

bool canonicalTable(Cursor& c) {
    uint32_t narray, nhash;
    if (!c.uleb(narray) || !c.uleb(nhash)) return false;
    // Array values are stepped over and stay put, because their position is their index.
    for (uint32_t i = 0; i < narray; ++i)
        if (!skipTableValue(c)) return false;
    struct Pair {
        std::string key;
        std::string value;
    };
    std::vector<Pair> pairs;
    size_t start = c.at();
    for (uint32_t i = 0; i < nhash; ++i) {
        size_t keyAt = c.at();
        if (!skipTableValue(c)) return false;
        size_t valueAt = c.at();
        if (!skipTableValue(c)) return false;
        pairs.push_back(Pair{c.bytes().substr(keyAt, valueAt - keyAt), c.bytes().substr(valueAt, c.at() - valueAt)});
    }
    // Compares encoded bytes, not decoded values. The value breaks ties, so the result does not
    // depend on the input order even with equal keys.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.key != b.key ? a.key < b.key : a.value < b.value;
    });
    std::string sorted;
    sorted.reserve(c.at() - start);
    for (const auto& pair : pairs) sorted += pair.key + pair.value;
    // `sorted` holds the same bytes that lay between start and the cursor, so nothing behind them
    // moves.
    c.bytes().replace(start, sorted.size(), sorted);
    return true;
}

bool canonicalPrototype(Cursor& c, bool stripped) {
    uint8_t flags, numparams, framesize, numuv;
    uint32_t numkgc, numkn, numbc;
    if (!c.byte(flags) || !c.byte(numparams) || !c.byte(framesize) || !c.byte(numuv)) return false;
    if (!c.uleb(numkgc) || !c.uleb(numkn) || !c.uleb(numbc)) return false;
    if (!stripped) {
        uint32_t debugLength, ignored;
        if (!c.uleb(debugLength)) return false;
        // The line fields exist just when the debug length is not zero.
        if (debugLength && (!c.uleb(ignored) || !c.uleb(ignored))) return false;
    }
    // Widened first: numbc * 4 could overflow 32 bits and pass the bounds check with a small
    // number.
    if (!c.skip(uint64_t(numbc) * 4) || !c.skip(uint64_t(numuv) * 2)) return false;
    for (uint32_t i = 0; i < numkgc; ++i) {
        uint32_t type, ignored;
        if (!c.uleb(type)) return false;
        if (type >= kgcText) {
            if (!c.skip(type - kgcText)) return false;
        } else if (type == kgcTable) {
            if (!canonicalTable(c)) return false;
        } else if (type == kgcInt64 || type == kgcUInt64) {
            if (!c.uleb(ignored) || !c.uleb(ignored)) return false;
        } else if (type == kgcComplex) {
            for (int k = 0; k < 4; ++k)
                if (!c.uleb(ignored)) return false;
        }
        // Type 0: a child prototype, written before this one; nothing follows.
    }
    return true;  // numbers and debug information follow; nothing in them depends on hashing
}

}  // namespace

bool canonicalizeBytecode(std::string& dump, std::string& error) {
    auto fail = [&](const char* why) {
        error = why;
        return false;
    };
    // The length test comes first, so that the version byte and the first flags byte can be read.
    if (dump.size() < 5 || dump.compare(0, 3, "\x1bLJ") != 0) return fail("not a LuaJIT bytecode dump");
    if (dump[3] != 2) return fail("unknown LuaJIT bytecode version");
    Cursor header(dump, 4, dump.size());
    uint32_t flags;
    if (!header.uleb(flags)) return fail("truncated bytecode header");
    bool stripped = (flags & flagStrip) != 0;
    if (!stripped) {
        uint32_t nameLength;
        if (!header.uleb(nameLength) || !header.skip(nameLength)) return fail("truncated bytecode header");
    }
    size_t at = header.at();
    for (;;) {
        // This cursor spans the rest of the dump, as the prototype's end is unknown until its
        // length is read.
        Cursor length(dump, at, dump.size());
        uint32_t size;
        if (!length.uleb(size)) return fail("truncated prototype length");
        if (size == 0) break;
        size_t start = length.at();
        if (size > dump.size() - start) return fail("prototype beyond the end of the dump");
        Cursor prototype(dump, start, start + size);
        if (!canonicalPrototype(prototype, stripped)) return fail("malformed prototype");
        // Advances by the declared size and not by the prototype cursor, which stops after the
        // table constants and leaves numbers and debug information unread.
        at = start + size;
    }
    return true;
}

}  // namespace pack
