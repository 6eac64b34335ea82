#pragma once
// One group's bundles and assets, as its manifest file lists them, and the handles by which
// lookups hand assets out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/config/ContentTypes.h"
#include "content/config/JsonSchema.h"

namespace content {

class Manifest;

struct ManifestBundle {
    std::string bundleName;         // key of the open-bundle registry
    std::string hash;               // MD5 of the file; also how the package marks it shipped
    std::string sha256;             // SHA-256 of the file, written by signed builds only
    uint64_t size = 0;
    std::vector<int32_t> depends;   // positions in the manifest's bundles, opened first
    std::string file;               // under the package and download directories and the server
    EBuildPath buildPath = EBuildPath::RemotePath;
    std::string packType;           // download pack; empty means every pack

    static const json::RecordSchema& jsonSchema();
};

// Members are laid out for size (a catalogue holds many thousand of these); the JSON key
// order is the schema's, not this one.
struct ManifestAsset {
    std::string path;               // the address, key of the address index
    std::string label;              // empty for none
    std::vector<int32_t> depends;   // positions in the manifest's assets it references
    const Manifest* manifest = nullptr;  // owner, set when the manifest is loaded; not serialized
    int32_t id = 0;
    int32_t bundleIndex = 0;        // position in the manifest's bundles of its own bundle
    EAddressMode addressMode = EAddressMode::LoadByName;
    EBuildPath buildPath = EBuildPath::RemotePath;

    static const json::RecordSchema& jsonSchema();
};

// An asset handed out by a lookup. It shares ownership of the manifest that holds it (when
// that manifest is itself shared-owned), so it stays valid after the catalogue is replaced.
using AssetRef = std::shared_ptr<const ManifestAsset>;
// The assets of one label, in manifest order; the list keeps its owner alive the same way.
using AssetList = std::vector<const ManifestAsset*>;
using AssetListRef = std::shared_ptr<const AssetList>;

}  // namespace content
