#pragma once
// The bundle file layout shared by the reader and the writer (docs/BUNDLE_FORMAT.md).
// Every integer is little-endian. A bundle is a fixed header, a table of contents (the
// bundle's name and one record per entry) and the entries' bytes; each entry carries its
// own CRC-32C, so one damaged entry fails alone while the header and the table of contents
// carry theirs, so a damaged or truncated file fails to open.
#include <cstddef>
#include <cstdint>

namespace engine {

// What an entry holds, as stored in the table of contents.
enum class BundleEntryKind : uint8_t {
    Text = 1,      // raw bytes (TextAsset)
    Template = 2,  // an object tree (ObjectTemplate)
    Scene = 3,     // a scene's object trees, loaded through Scenes
    Data = 4,      // one typed record (DataAsset): sprites, clips, materials...
};

const char* bundleEntryKindName(BundleEntryKind kind);

namespace bundle_format {

inline constexpr char magic[8] = {'G', 'H', 'B', 'U', 'N', 'D', 'L', 'E'};
inline constexpr uint16_t version = 1;

// magic[8] version:u16 flags:u16 entryCount:u32 bundleSize:u64 tocSize:u32 tocCrc:u32
// reserved:u32 headerCrc:u32 (CRC-32C of the 36 bytes before it).
inline constexpr size_t headerSize = 40;

// Entry record in the table of contents, before the name's bytes:
// kind:u8 flags:u8 nameLength:u16, then name, owner:u32 offset:u64 size:u32 crc:u32.
inline constexpr size_t entryFixedSize = 4 + 4 + 8 + 4 + 4;
inline constexpr uint32_t noOwner = 0xFFFFFFFFu;

// Names of bundles, entries, objects, components and properties.
inline constexpr size_t maxNameLength = 4096;
// Deeper object trees are refused: copying and destroying hierarchies recurse.
inline constexpr int maxHierarchyDepth = 256;

}  // namespace bundle_format
}  // namespace engine
