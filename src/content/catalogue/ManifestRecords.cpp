/*
 * Describes how bundle and asset records map to JSON. Each schema pairs a key with a member
 * pointer, is built on the first call and is then shared by later calls. The key strings are the
 * file format, so changing one affects which manifest files can be read, whereas renaming a C++
 * member does not.
 */
#include "content/catalogue/ManifestRecords.h"

namespace content {

// The SHA-256 key is the one optional entry, because only signed builds write it; the other keys
// are declared as required fields.
const json::RecordSchema& ManifestBundle::jsonSchema() {
    static const json::RecordSchema schema{"ManifestBundle",
                                           {
                                               json::field<&ManifestBundle::bundleName>("bundleName"),
                                               json::field<&ManifestBundle::hash>("hash"),
                                               json::optionalField<&ManifestBundle::sha256>("sha256"),
                                               json::field<&ManifestBundle::size>("size"),
                                               json::field<&ManifestBundle::depends>("depends"),
                                               json::field<&ManifestBundle::file>("file"),
                                               json::field<&ManifestBundle::buildPath>("buildPath"),
                                               json::field<&ManifestBundle::packType>("packType"),
                                           }};
    return schema;
}

// The owner pointer is deliberately absent, as it has meaning only in memory; the manifest fills
// it in after reading. The two position fields are plain integers here, and their ranges are
// checked by the manifest, which knows the array sizes.
const json::RecordSchema& ManifestAsset::jsonSchema() {
    static const json::RecordSchema schema{"ManifestAsset",
                                           {
                                               json::field<&ManifestAsset::id>("id"),
                                               json::field<&ManifestAsset::path>("path"),
                                               json::field<&ManifestAsset::bundleIndex>("bundleIndex"),
                                               json::field<&ManifestAsset::depends>("depends"),
                                               json::field<&ManifestAsset::addressMode>("addressMode"),
                                               json::field<&ManifestAsset::label>("label"),
                                               json::field<&ManifestAsset::buildPath>("buildPath"),
                                           }};
    return schema;
}

}  // namespace content
