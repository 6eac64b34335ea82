#pragma once
// A bundle's header and table of contents, read and checked in full when the bundle
// opens: an entry that opens is known to lie inside the bundle, to have a unique name and
// a valid kind. Entry bytes are not read here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/BundleFormat.h"

namespace engine {

class BundleSource;

struct BundleTocEntry {
    BundleEntryKind kind;
    std::string_view name;  // into the table's own bytes
    uint32_t owner;         // index of the entry this is a sub-asset of, or noOwner
    uint64_t offset;        // from the bundle's start
    uint32_t size;
    uint32_t crc;
};

class BundleToc {
public:
    // Reads the header and the table from `source`; false and the reason otherwise.
    static bool read(const BundleSource& source, BundleToc& out, std::string& error);

    const std::string& bundleName() const { return bundleName_; }
    const std::vector<BundleTocEntry>& entries() const { return entries_; }
    std::optional<uint32_t> find(std::string_view name) const;
    // Scene entries, in table order.
    const std::vector<uint32_t>& scenes() const { return scenes_; }
    // The sub-assets of entry `index`, in table order.
    std::vector<uint32_t> subAssetsOf(uint32_t index) const;

private:
    bool parse(std::string& error);
    // False when an entry of that name is indexed already.
    bool index(uint32_t entry);

    std::vector<char> bytes_;  // moving a vector keeps its storage, so the views stay valid
    uint32_t declaredCount_ = 0;
    uint64_t dataStart_ = 0;
    uint64_t bundleSize_ = 0;
    std::string bundleName_;
    std::vector<BundleTocEntry> entries_;
    // Open addressing over a power-of-two table: one allocation, and a probe compares the
    // stored hash bits before it touches a name. A slot is (hash high bits << 32) | (entry + 1).
    std::vector<uint64_t> slots_;
    std::vector<uint32_t> scenes_;
    bool hasSubAssets_ = false;
};

}  // namespace engine
