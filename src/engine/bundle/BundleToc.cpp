/*
 * Checks a bundle's header and table of contents and builds a name lookup over the entries. The
 * header is verified first, since its sizes decide how much is read next; the table's checksum is
 * then compared before parsing begins. Parsing fills the entry list and the hash slots together,
 * and lookups later walk those slots by the same probing rule used to insert. Entry names point
 * into the table's stored bytes, so those bytes must stay unchanged once parsed.
 */
#include "engine/bundle/BundleToc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "engine/bundle/BundleSource.h"
#include "engine/bundle/ByteCodec.h"
#include "engine/bundle/Crc32c.h"

namespace engine {
namespace {

using bundle_detail::ByteReader;
namespace format = bundle_format;

bool validKind(uint8_t kind) { return kind >= 1 && kind <= 4; }

// The hash is recomputed whenever a bundle opens and is not part of the file, so it need not agree
// between standard libraries.
uint64_t hashName(std::string_view name) { return std::hash<std::string_view>()(name); }

}  // namespace

bool BundleToc::read(const BundleSource& source, BundleToc& out, std::string& error) {
    char header[format::headerSize];
    if (source.size() < format::headerSize) {
        error = "not a bundle file (too short)";
        return false;
    }
    if (!source.read(0, format::headerSize, header, error)) return false;
    const std::string_view bytes(header, format::headerSize);
    if (std::memcmp(header, format::magic, sizeof format::magic) != 0) {
        error = "not a bundle file";
        return false;
    }
    ByteReader r(bytes.substr(sizeof format::magic));
    uint16_t version = r.u16();
    uint16_t flags = r.u16();
    uint32_t count = r.u32();
    uint64_t bundleSize = r.u64();
    uint32_t tocSize = r.u32();
    uint32_t tocCrc = r.u32();
    uint32_t reserved = r.u32();
    uint32_t headerCrc = r.u32();
    if (version != format::version) {
        error = "unsupported bundle format version " + std::to_string(version);
        return false;
    }
    // The checksum covers the header except its own last four bytes. Widening tocSize to 64 bits
    // keeps the sum from wrapping for a table size near the 32-bit limit.
    if (crc32c(bytes.substr(0, format::headerSize - 4)) != headerCrc || reserved != 0 ||
        bundleSize < format::headerSize + uint64_t(tocSize)) {
        error = "the header is corrupt";
        return false;
    }
    if (flags != 0) {
        error = "unsupported bundle features";
        return false;
    }
    // Only a source shorter than the declared size is refused; bytes after the bundle's end are
    // tolerated.
    if (bundleSize > source.size()) {
        error = "the file is truncated (" + std::to_string(source.size()) + " of " + std::to_string(bundleSize) +
                " bytes)";
        return false;
    }
    // Everything is built in a local table and moved out at the end, so a failed read leaves `out`
    // as it was.
    BundleToc toc;
    toc.bytes_.resize(tocSize);
    if (!source.read(format::headerSize, tocSize, toc.bytes_.data(), error)) return false;
    if (crc32c({toc.bytes_.data(), toc.bytes_.size()}) != tocCrc) {
        error = "the table of contents is corrupt";
        return false;
    }
    // parse() relies on these three values for its count and range checks, so they are set before
    // the call.
    toc.declaredCount_ = count;
    toc.dataStart_ = format::headerSize + uint64_t(tocSize);
    toc.bundleSize_ = bundleSize;
    if (!toc.parse(error)) {
        error = "the table of contents is corrupt (" + error + ")";
        return false;
    }
    out = std::move(toc);
    return true;
}

bool BundleToc::parse(std::string& error) {
    ByteReader r({bytes_.data(), bytes_.size()});
    std::string_view name = r.name();
    if (!r.ok() || name.empty() || name.size() > format::maxNameLength) {
        error = "bad bundle name";
        return false;
    }
    bundleName_ = std::string(name);
    // Each entry needs its fixed fields and at least one name byte, so the remaining bytes limit
    // the count. Checking this before the allocations below stops a bad count from reserving a
    // huge amount of memory.
    if (declaredCount_ > r.remaining() / (format::entryFixedSize + 1)) {
        error = "entry count beyond the table";
        return false;
    }
    entries_.reserve(declaredCount_);
    // The table has at least twice as many slots as entries, so probing always meets an empty slot
    // and ends. 3 entries get 16 slots; 20 entries ask for 40 and get 64.
    slots_.assign(std::bit_ceil(std::max<size_t>(16, size_t{declaredCount_} * 2)), 0);
    for (uint32_t i = 0; i < declaredCount_; ++i) {
        auto fail = [&](const char* reason) {
            error = "entry " + std::to_string(i) + ": " + reason;
            return false;
        };
        uint8_t kind = r.u8();
        uint8_t flags = r.u8();
        BundleTocEntry entry{};
        entry.name = r.name();
        entry.owner = r.u32();
        entry.offset = r.u64();
        entry.size = r.u32();
        entry.crc = r.u32();
        if (!r.ok()) return fail("truncated");
        if (!validKind(kind) || flags != 0) return fail("unknown kind");
        entry.kind = static_cast<BundleEntryKind>(kind);
        if (entry.name.empty() || entry.name.size() > format::maxNameLength) return fail("bad name");
        // The offset is checked first so that bundleSize_ - entry.offset cannot go below zero. An
        // entry of size 0 may start exactly at the bundle's end.
        if (entry.offset < dataStart_ || entry.offset > bundleSize_ || entry.size > bundleSize_ - entry.offset)
            return fail("bytes outside the bundle");
        // An owner may come later in the table, so only its index can be checked here; its kind
        // and its own owner are checked after the loop.
        if (entry.owner != format::noOwner) {
            if (entry.owner >= declaredCount_ || entry.owner == i || entry.kind == BundleEntryKind::Scene)
                return fail("bad owner");
            hasSubAssets_ = true;
        }
        // index() reads the name from entries_, so the entry has to be in the list first.
        entries_.push_back(entry);
        if (!index(i)) {
            error = "duplicate entry name '" + std::string(entry.name) + "'";
            return false;
        }
        if (entry.kind == BundleEntryKind::Scene) scenes_.push_back(i);
    }
    if (!r.atEnd()) {
        error = "unexpected bytes after the entries";
        return false;
    }
    // Sub-assets hang off main assets only: one level, no scenes.
    for (const auto& entry : entries_) {
        if (entry.owner == format::noOwner) continue;
        const auto& owner = entries_[entry.owner];
        if (owner.owner != format::noOwner || owner.kind == BundleEntryKind::Scene) {
            error = "sub-asset '" + std::string(entry.name) + "' has a bad owner";
            return false;
        }
    }
    return true;
}

bool BundleToc::index(uint32_t entry) {
    const std::string_view name = entries_[entry].name;
    const uint64_t hash = hashName(name);
    // The tag keeps the hash's high 32 bits, while its low bits choose the starting slot. With 16
    // slots, hash 0x123456780000001F starts at slot 15, and entry 4 is stored there as
    // 0x1234567800000005. Storing the entry plus one leaves 0 free to mean empty.
    const uint64_t tag = hash >> 32 << 32;
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint64_t slot = slots_[at];
        if (slot == 0) {
            slots_[at] = tag | (uint64_t{entry} + 1);
            return true;
        }
        // Equal tags can belong to different names, so the name comparison decides.
        if ((slot & ~0xFFFFFFFFull) == tag && entries_[(slot & 0xFFFFFFFFu) - 1].name == name) return false;
    }
}

std::optional<uint32_t> BundleToc::find(std::string_view name) const {
    // A table that was never read has no slots, and the mask below would wrap to its maximum.
    if (slots_.empty()) return std::nullopt;
    const uint64_t hash = hashName(name);
    const uint64_t tag = hash >> 32 << 32;
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint64_t slot = slots_[at];
        // Entries are not removed from the slots, so the first empty one proves the name is
        // absent.
        if (slot == 0) return std::nullopt;
        const uint32_t entry = static_cast<uint32_t>(slot & 0xFFFFFFFFu) - 1;
        if ((slot & ~0xFFFFFFFFull) == tag && entries_[entry].name == name) return entry;
    }
}

std::vector<uint32_t> BundleToc::subAssetsOf(uint32_t index) const {
    std::vector<uint32_t> found;
    if (!hasSubAssets_) return found;
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == index) found.push_back(i);
    return found;
}

}  // namespace engine
